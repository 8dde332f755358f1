#include "features/controller_selector/controller_selector_view_model.h"

#include "features/controller_selector/controller_connect.h"
#include "features/core/app_scope.h"
#include "features/core/locations.h"
#include "services/share/client/controller_locations.h"

namespace pacelark {

ControllerSelectorViewModel::ControllerSelectorViewModel(QObject* parent)
    : ViewModel(parent), controllers_(new ControllerListModel(this))
{
}

void ControllerSelectorViewModel::build(state::Ref ref)
{
    controllers_->setEntries(ref.watch(controllerHistoryProvider));
}

void ControllerSelectorViewModel::open(const QString& controllerId)
{
    AppScope::navigation().go(locations::display(controllerId));
}

void ControllerSelectorViewModel::forget(const QString& controllerId)
{
    const std::string id = controllerId.toStdString();
    state::readNotifier(container(), controllerHistoryProvider)->remove(id);
    // Where it was found on the local network goes with it.
    auto locations = state::readNotifier(container(), controllerLocationsProvider);
    locations->use(id, std::nullopt);
    locations->remember(id);
}

void ControllerSelectorViewModel::connectToNew()
{
    auto history = state::readNotifier(container(), controllerHistoryProvider);
    connectToController(QPointer<QObject>(this), container(), std::move(history));
}

void ControllerSelectorViewModel::switchToControllerMode()
{
    AppScope::navigation().go(locations::controllerMode);
}

void ControllerSelectorViewModel::openSettings()
{
    AppScope::navigation().go(locations::displaySettings);
}

}  // namespace pacelark
