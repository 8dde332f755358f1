/*
 * Edits a draft of the controller's branding and writes it to the database as a whole. Loading
 * happens in build, chooseLogo and removeLogo change the draft only, and save joins the draft with
 * the colours passed to it before it checks and writes the result. Each build replaces the draft
 * by the stored branding, so a logo chosen but not saved lasts until the next build at most.
 */
#include "features/settings/branding_view_model.h"

#include "services/providers/branding_service.h"
#include "services/providers/controller_databases.h"
#include "services/providers/id_service.h"
#include "services/providers/model_ref.h"
#include "utils/detached_task.h"

#include <QFile>

namespace pacelark {

BrandingViewModel::BrandingViewModel(QObject* parent) : ViewModel(parent)
{
}

void BrandingViewModel::build(state::Ref ref)
{
    const auto id = ref.watch(controllerIdProvider);
    // Without an id the string is empty: no branding is followed, no database is held, and save
    // refuses for want of one.
    controllerId_ = id.valueOrNull() ? *id.valueOrNull() : std::string();
    const BrandingPtr stored = controllerId_.empty() ? nullptr : ref.watch(followedBrandingProvider(controllerId_));
    database_ = controllerId_.empty() ? nullptr : controllerDatabase(ref, controllerId_);
    draft_ = stored ? *stored : Branding{};
    background_ = draft_.background ? draft_.background->name().toUpper() : QString();
    accent_ = draft_.accent ? draft_.accent->name().toUpper() : QString();
    emit changed();
}

void BrandingViewModel::chooseLogo(const QUrl& file)
{
    QFile in(file.toLocalFile());
    if (!in.open(QIODevice::ReadOnly)) {
        problem_ = tr("The logo file cannot be read.");
    } else if (in.size() > kMaxLogoBytes) {
        // Refused before it is read: the size alone says it.
        problem_ = QString::fromStdString("The logo is larger than " + std::to_string(kMaxLogoBytes / 1024) +
                                          " KB; save it smaller.");
    } else {
        // Reading is capped even if the file grew after its size was checked; the one byte more
        // still tells such a file from one of exactly kMaxLogoBytes.
        auto with = withLogo(draft_, in.read(kMaxLogoBytes + 1));
        // On a refusal the draft keeps the logo it had.
        if (const auto* reason = std::get_if<std::string>(&with)) {
            problem_ = QString::fromStdString(*reason);
        } else {
            draft_ = std::get<Branding>(std::move(with));
            problem_.clear();
        }
    }
    emit changed();
}

void BrandingViewModel::removeLogo()
{
    draft_.logo.clear();
    emit changed();
}

QString BrandingViewModel::save(const QString& background, const QString& accent)
{
    const auto path = brandingPath(controllerId_);
    // This refusal reaches the caller by the return value alone; problem_ stays as it was.
    if (!path || !database_)
        return tr("This device has no controller id yet.");
    nlohmann::ordered_json map = draft_.toMap();
    // Both colours are taken out first, so a field left blank removes its colour instead of
    // keeping the draft's.
    map.erase("background");
    map.erase("accent");
    if (!background.trimmed().isEmpty())
        map["background"] = background.trimmed().toStdString();
    if (!accent.trimmed().isEmpty())
        map["accent"] = accent.trimmed().toStdString();
    // The same reading as every display's: what it would refuse is not written.
    auto read = Branding::fromMap(map);
    if (const auto* reason = std::get_if<std::string>(&read)) {
        problem_ = QString::fromStdString(*reason);
        emit changed();
        return problem_;
    }
    // An empty problem means the branding was accepted for writing; the write itself has not
    // finished when save returns.
    problem_.clear();
    emit changed();
    // The lambda captures nothing, since the coroutine outlives the lambda object and its captures
    // would be gone after the first suspension. Parameters are kept in the coroutine's frame,
    // where the shared pointer also holds the database until the write ends.
    runDetached([](std::shared_ptr<db::DocumentDatabase> db, db::DocumentPath at, db::Json content) -> QCoro::Task<void> {
        try {
            co_await db->set(at, std::move(content));
        } catch (const std::exception&) {
            // The displays keep what they had; Settings shows the stored branding again.
        }
    }(database_, *path, db::Json(std::get<Branding>(read).toMap())));
    return {};
}

}  // namespace pacelark
