#include "features/settings/cloud_connection_view_model.h"

#include "features/settings/clock_note.h"
#include "features/settings/cloud_setup_texts.h"
#include "services/database/clock_sync.h"
#include "services/cloud_setup/cloud_config_text.h"
#include "services/cloud_setup/connection_check.h"
#include "services/platform/app_restart.h"

#include <QPointer>
#include <QStringList>

#include <cstdlib>
#include <system_error>

namespace pacelark {
namespace {

QString summary(const db::CloudOptions& options)
{
    QString text = CloudConnectionViewModel::tr("Project %1").arg(QString::fromStdString(options.projectId));
    if (!options.apiKey.empty())
        text += CloudConnectionViewModel::tr(" · API key %1").arg(QString::fromStdString(cloud_setup::maskedApiKey(options.apiKey)));
    return text;
}

// The development override reaches the emulator in the test as it does at start.
std::optional<std::string> emulatorHost()
{
    if (const char* host = std::getenv("FIRESTORE_EMULATOR_HOST"); host && *host)
        return std::string(host);
    return std::nullopt;
}

// Runs apart from the page, which may close while it waits; it only touches the view model
// while it is still there.
QCoro::Task<void> checkThenSave(QPointer<CloudConnectionViewModel> self, state::Container& container,
                                db::CloudOptions options, std::function<void(bool, QString)> finish)
{
    // Named, not temporaries: GCC 12 mishandles temporaries inside co_await expressions.
    const std::optional<std::string> host = emulatorHost();
    auto checking = cloud_setup::checkCloudConnection(options, host);
    const cloud_setup::ConnectionCheck check = co_await checking;
    if (!check.ok()) {
        if (self)
            finish(false, CloudSetupTexts::check(check));
        co_return;
    }
    try {
        state::readNotifier(container, cloud_setup::cloudConnectionProvider)->save(options);
    } catch (const std::exception&) {
        if (self)
            finish(false, CloudConnectionViewModel::tr("The connection works, but it could not be stored in the config folder."));
        co_return;
    }
    if (self)
        finish(true, CloudConnectionViewModel::tr("%1 Saved.").arg(CloudSetupTexts::check(check)));
}

}  // namespace

CloudConnectionViewModel::CloudConnectionViewModel(QObject* parent) : ViewModel(parent)
{
    const auto readClock = [this] {
        const QString note = ClockNote::text(db::ClockSync::installedOffset());
        if (note != clockNote_) {
            clockNote_ = note;
            emit clockNoteChanged();
        }
    };
    readClock();
    clockWatch_ = db::ClockSync::watchInstalled(readClock);
}

void CloudConnectionViewModel::build(state::Ref ref)
{
    const cloud_setup::CloudConnectionState& state = ref.watch(cloud_setup::cloudConnectionProvider);
    inUseLabel_ = CloudSetupTexts::databaseLabel(state.inUse);
    embeddedInUse_ = state.inUse.kind == db::DatabaseInUse::Kind::embedded;
    restartChangesDatabase_ = state.restartChangesDatabase();
    hasStored_ = state.stored.has_value();
    storedSummary_ = state.stored ? summary(*state.stored) : QString();
    if (state.storedProblem)
        note_ = CloudSetupTexts::problem(*state.storedProblem);
    else if (restartChangesDatabase_)
        note_ = tr("After a restart: %1").arg(CloudSetupTexts::databaseLabel(state.atNextStart));
    else
        note_.clear();
    emit changed();
}

void CloudConnectionViewModel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    pasted_.reset();
    ignoredKeys_.clear();
    try {
        const auto pasted = cloud_setup::parseCloudConfigText(text.toStdString());
        pasted_ = pasted.options;
        reading_ = summary(pasted.options);
        QStringList ignored;
        for (const auto& key : pasted.ignoredKeys)
            ignored << QString::fromStdString(key);
        ignoredKeys_ = ignored.join(", ");
    } catch (const cloud_setup::CloudConfigError& error) {
        reading_ = text.trimmed().isEmpty() ? QString() : CloudSetupTexts::problem(error.problem());
    }
    emit textChanged();
}

void CloudConnectionViewModel::checkAndSave()
{
    if (!pasted_ || checking_)
        return;
    checking_ = true;
    outcome_.clear();
    emit outcomeChanged();
    checkThenSave(QPointer<CloudConnectionViewModel>(this), container(), *pasted_,
                  [this](bool ok, QString outcome) { finish(ok, std::move(outcome)); });
}

void CloudConnectionViewModel::clear()
{
    try {
        state::readNotifier(container(), cloud_setup::cloudConnectionProvider)->clear();
        finish(true, tr("The stored connection is cleared."));
    } catch (const std::system_error&) {
        finish(false, tr("The stored connection could not be removed from the config folder."));
    }
}

void CloudConnectionViewModel::restartNow()
{
    state::read(container(), appRestartProvider)->restart();
}

void CloudConnectionViewModel::finish(bool ok, QString outcome)
{
    checking_ = false;
    succeeded_ = ok;
    outcome_ = std::move(outcome);
    emit outcomeChanged();
}

}  // namespace pacelark
