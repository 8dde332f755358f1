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
    // The mode follows the stored one: a lost write leaves it as it was, for the user to choose
    // again.
    storeLater(preference_, std::string(themeModeName(mode)));
}

}  // namespace pacelark
