#include "features/controller_selector/controller_connect.h"

#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
#include "features/core/locations.h"
#include "engine/share/controller_lookup.h"

namespace pacelark {
namespace {

const char* const kNotFoundTitle = "Controller Not Found";
const char* const kNotFoundMessage =
    "Could not connect to controller. Please double-check the controller id and try again. ";
const char* const kContestedTitle = "More Than One Controller";
const char* const kContestedMessage =
    "More than one device on the local network answers for this controller id, and there is no telling which "
    "one is the controller. Type its address as id@address:port, as its schedule page shows it.";

}  // namespace

QString controllerText(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    const qsizetype at = trimmed.indexOf('@');
    return at < 0 ? trimmed.toLower() : trimmed.left(at).toLower() + trimmed.mid(at);
}

QCoro::Task<void> connectToController(QPointer<QObject> page, state::Container& container,
                                      std::shared_ptr<ControllerHistory> history, std::optional<QString> initial)
{
    // Each call is made before its co_await: arguments built inside a co_await expression
    // are destroyed twice by GCC 12.
    while (page) {
        auto asking = DialogService::instance().showInputDialog(initial);
        const std::optional<QString> typed = co_await std::move(asking);
        if (!typed || !page)
            co_return;
        const QString text = controllerText(*typed);
        if (text.isEmpty())
            co_return;
        auto finding = findController(container, text.toStdString());
        const FoundController found = co_await std::move(finding);
        if (!page)
            co_return;
        if (found.id) {
            history->set(*found.id);
            AppScope::navigation().go(locations::display(QString::fromStdString(*found.id)));
            co_return;
        }
        auto telling = found.contested ? DialogService::instance().showInfoDialog(kContestedMessage, kContestedTitle)
                                       : DialogService::instance().showInfoDialog(kNotFoundMessage, kNotFoundTitle);
        co_await std::move(telling);
        initial = text;
    }
}

QCoro::Task<std::optional<std::string>> findControllerOrSayWhy(state::Container& container, QString typed)
{
    const QString text = controllerText(typed);
    auto finding = findController(container, text.toStdString());
    const FoundController found = co_await std::move(finding);
    if (found.id)
        co_return found.id;
    auto telling = found.contested ? DialogService::instance().showInfoDialog(kContestedMessage, kContestedTitle)
                                   : DialogService::instance().showInfoDialog(kNotFoundMessage, kNotFoundTitle);
    co_await std::move(telling);
    co_return std::nullopt;
}

}  // namespace pacelark
