#pragma once

#include "models/controller_model.h"
#include "themes/app_theme.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pacelark {

// Which form of a theme to use: the platform's choice, or always light or dark.
enum class ThemeMode { system, light, dark };

// Light or dark, as the platform reports it.
enum class Brightness { light, dark };

// "system", "light" or "dark": the stored form of a mode.
std::string_view themeModeName(ThemeMode mode);
// The mode whose name equals the text; nothing stored, or a text that names no mode, is system.
ThemeMode themeModeFromName(const std::optional<std::string>& name);

class ThemeState;
// ThemeStates are immutable and compared by identity: the very same state is the same pointer.
using ThemeStatePtr = std::shared_ptr<const ThemeState>;

// A theme family and the mode to show it in.
class ThemeState {
public:
    ThemeState(std::shared_ptr<const AppTheme> theme, ThemeMode mode);
    ThemeState(const ThemeState&) = delete;
    ThemeState& operator=(const ThemeState&) = delete;

    const std::shared_ptr<const AppTheme>& theme() const { return theme_; }
    ThemeMode mode() const { return mode_; }
    const ThemeForm& light() const { return theme_->light(); }
    const ThemeForm& dark() const { return theme_->dark(); }
    // The form to show: the mode's form, or for system the one matching the platform.
    const ThemeForm& currentTheme(Brightness platform) const;

private:
    std::shared_ptr<const AppTheme> theme_;
    ThemeMode mode_;
};

ThemeStatePtr makeThemeState(std::shared_ptr<const AppTheme> theme, ThemeMode mode);

// The theme for one timer as of now: `state` itself before its warning point, else a new
// warning or overtime state (see themedTimingAt), in light mode when forceLightOnWarning holds (a display
// reads best light) or in `state`'s mode otherwise. `state` must not be null.
ThemeStatePtr themeFromTimer(const MTimerController& controller, const ThemeStatePtr& state,
                             bool forceLightOnWarning = true);
// The same for a phase read beforehand, for a view that shows the phase and the time of one
// reading of the clock.
ThemeStatePtr themeForTiming(Timing timing, const ThemeStatePtr& state, bool forceLightOnWarning = true);

// The phase whose theme the timer wears at `now`: its phase, except that the last moments its
// entry marks as final wear the overtime theme over positive digits.
Timing themedTimingAt(const MTimerController& controller, Instant now);

}  // namespace pacelark
