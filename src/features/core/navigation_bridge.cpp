/*
 * Passes page-stack calls from QML on to the Navigation found through AppScope, and answers
 * questions about locations from the locations namespace. The bridge keeps no state of its own; it
 * asks AppScope again on each call.
 */
#include "features/core/navigation_bridge.h"

#include "features/core/app_scope.h"
#include "features/core/locations.h"

namespace pacelark {

void NavigationBridge::go(const QString& location)
{
    // No extra value is given, so the router receives the default empty std::any.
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

QString NavigationBridge::settingsFor(const QString& location)
{
    return locations::settingsFor(location);
}

QString NavigationBridge::modeSelection() { return locations::modeSelection; }
QString NavigationBridge::controllerMode() { return locations::controllerMode; }
QString NavigationBridge::displayMode() { return locations::displayMode; }
QString NavigationBridge::controllerSettings() { return locations::controllerSettings; }
QString NavigationBridge::displaySettings() { return locations::displaySettings; }

}  // namespace pacelark
