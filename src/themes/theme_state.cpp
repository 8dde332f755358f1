#include "themes/theme_state.h"

#include <array>
#include <stdexcept>

namespace pacelark {
namespace {
constexpr std::array kModes{ThemeMode::system, ThemeMode::light, ThemeMode::dark};
}  // namespace

std::string_view themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::system:
        return "system";
    case ThemeMode::light:
        return "light";
    case ThemeMode::dark:
        return "dark";
    }
    return "system";
}

ThemeMode themeModeFromName(const std::optional<std::string>& name)
{
    if (!name)
        return ThemeMode::system;
    for (ThemeMode mode : kModes) {
        if (themeModeName(mode) == *name)
            return mode;
    }
    return ThemeMode::system;
}

ThemeState::ThemeState(std::shared_ptr<const AppTheme> theme, ThemeMode mode) : theme_(std::move(theme)), mode_(mode)
{
    if (!theme_)
        throw std::invalid_argument("a theme state needs a theme");
}

const ThemeForm& ThemeState::currentTheme(Brightness platform) const
{
    switch (mode_) {
    case ThemeMode::dark:
        return dark();
    case ThemeMode::light:
        return light();
    case ThemeMode::system:
        break;
    }
    return platform == Brightness::dark ? dark() : light();
}

ThemeStatePtr makeThemeState(std::shared_ptr<const AppTheme> theme, ThemeMode mode)
{
    return std::make_shared<const ThemeState>(std::move(theme), mode);
}

ThemeStatePtr themeFromTimer(const MTimerController& controller, const ThemeStatePtr& state,
                             bool forceLightOnWarning)
{
    return themeForTiming(themedTimingAt(controller, clock::now()), state, forceLightOnWarning);
}

ThemeStatePtr themeForTiming(Timing timing, const ThemeStatePtr& state, bool forceLightOnWarning)
{
    const ThemeMode mode = forceLightOnWarning ? ThemeMode::light : state->mode();
    switch (timing) {
    case Timing::under:
        return state;
    case Timing::close:
        return makeThemeState(std::make_shared<WarningAppTheme>(), mode);
    case Timing::over:
        break;
    }
    return makeThemeState(std::make_shared<OvertimeAppTheme>(), mode);
}

Timing themedTimingAt(const MTimerController& controller, Instant now)
{
    return controller.lookAt(now) == Look::final ? Timing::over : controller.timingAt(now);
}

}  // namespace pacelark
