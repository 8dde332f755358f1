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

QString NavigationBridge::settingsLocationFor(const QString& location)
{
    for (const QString& mode : {QStringLiteral("/controller"), QStringLiteral("/display")}) {
        if (location == mode || location.startsWith(mode + '/')) {
            const QString settings = mode + QStringLiteral("/settings");
            return location == settings ? QString() : settings;
        }
    }
    return {};
}

}  // namespace pacelark
