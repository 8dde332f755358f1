#include "features/core/navigation_bridge.h"

#include "features/core/app_scope.h"

namespace pacelark {

void NavigationBridge::go(const QString& location)
{
    AppScope::navigation().go(location);
}

void NavigationBridge::push(const QString& location)
{
    AppScope::navigation().push(location);
}

void NavigationBridge::back()
{
    AppScope::navigation().back();
}

void NavigationBridge::overlayChanged()
{
    AppScope::navigation().overlayChanged();
}

}  // namespace pacelark
