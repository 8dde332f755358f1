#include "features/controller_selector/controller_connect.h"

#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
#include "services/cloud/controller_service.h"

#include <QUrl>

namespace pacelark {
namespace {

const char* const kNotFoundTitle = "Controller Not Found";
const char* const kNotFoundMessage =
    "Could not connect to controller. Please double-check the controller id and try again. ";

// Whether the controller's record can be fetched now, asked of the database afresh.
QCoro::Task<bool> controllerExists(state::Container& container, std::string id)
{
    const auto provider = defaultTimerControllerProvider(std::move(id));
    try {
        auto fetch = state::refresh(container, provider);
        co_await std::move(fetch);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

}  // namespace

QString displayLocation(const QString& id)
{
    return "/display/" + QString::fromUtf8(QUrl::toPercentEncoding(id));
}

QCoro::Task<void> connectToController(QPointer<QObject> page, state::Container& container,
                                      std::shared_ptr<ControllerHistory> history, std::optional<QString> initial)
{
    // Each call is made before its co_await: arguments built inside a co_await expression
    // are destroyed twice by GCC 12.
    while (page) {
        auto asking = DialogService::instance().showInputDialog(initial);
        const std::optional<QString> typed = co_await std::move(asking);
        if (!typed || typed->isEmpty() || !page)
            co_return;
        const QString id = *typed;  // as entered: no trimming, no case change
        auto fetching = controllerExists(container, id.toStdString());
        const bool found = co_await std::move(fetching);
        if (!page)
            co_return;
        if (found) {
            history->set(id.toStdString());
            AppScope::navigation().go(displayLocation(id));
            co_return;
        }
        auto telling = DialogService::instance().showInfoDialog(kNotFoundMessage, kNotFoundTitle);
        co_await std::move(telling);
        initial = id;
    }
}

}  // namespace pacelark
