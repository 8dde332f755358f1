#include "app/router/route_saver.h"

#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"

namespace pacelark {

void RouteSaver::didChangeTop(const QString& location)
{
    auto prefs = state::readNotifier(container_, preferencesProvider(preference_keys::lastRoute));
    // A lost write only opens an earlier page at the next start.
    storeLater(prefs, location.toStdString());
}

QString lastRouteRedirect(state::Container& container)
{
    const auto stored = state::read(container, preferencesProvider(preference_keys::lastRoute));
    if (!stored || *stored == "/")
        return {};
    return QString::fromStdString(*stored);
}

}  // namespace pacelark
