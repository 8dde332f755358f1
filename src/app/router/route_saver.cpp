#include "app/router/route_saver.h"

#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"

namespace pacelark {

void RouteSaver::didChangeTop(const QString& location)
{
    auto prefs = state::readNotifier(container_, preferencesProvider(preference_keys::lastRoute));
    auto write = [](std::shared_ptr<Preferences> p, std::string value) -> QCoro::Task<void> {
        try {
            co_await p->set(std::move(value));
        } catch (...) {
            // Not awaited by anyone: a failed write of the last route is not reported.
        }
    };
    write(prefs, location.toStdString());
}

QString lastRouteRedirect(state::Container& container)
{
    const auto stored = state::read(container, preferencesProvider(preference_keys::lastRoute));
    if (!stored || *stored == "/")
        return {};
    return QString::fromStdString(*stored);
}

}  // namespace pacelark
