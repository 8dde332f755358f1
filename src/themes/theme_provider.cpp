#include "themes/theme_provider.h"

#include "services/preferences/preference_keys.h"

namespace pacelark {

const std::shared_ptr<const ThemeProvider> themeProvider =
    ThemeProvider::create("themeProvider", [] { return std::make_shared<Theme>(); });

ThemeStatePtr Theme::build()
{
    const auto preference = preferencesProvider(preference_keys::themeMode);
    const auto stored = ref().watch(preference);
    preference_ = ref().readNotifier(preference);
    return makeThemeState(std::make_shared<AppTheme>(), themeModeFromName(stored));
}

void Theme::setMode(ThemeMode mode)
{
    if (!preference_)
        return;
    auto write = [](std::shared_ptr<Preferences> preference, std::string name) -> QCoro::Task<void> {
        try {
            co_await preference->set(std::move(name));
        } catch (...) {
            // Nobody waits for this write; the mode simply stays as it was.
        }
    };
    write(preference_, std::string(themeModeName(mode)));
}

}  // namespace pacelark
