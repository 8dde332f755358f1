#pragma once

#include "themes/theme_form.h"

#include <optional>

namespace pacelark {

// The default theme: its light and dark forms, both built when it is made. Held by
// shared_ptr and never copied; the warning and overtime themes derive from it.
class AppTheme {
public:
    AppTheme();
    virtual ~AppTheme() = default;
    AppTheme(const AppTheme&) = delete;
    AppTheme& operator=(const AppTheme&) = delete;

    const ThemeForm& light() const;
    const ThemeForm& dark() const;
    ThemeFamily family() const { return family_; }

protected:
    // A family whose forms are built on first use.
    explicit AppTheme(ThemeFamily family);

private:
    ThemeFamily family_;
    mutable std::optional<ThemeForm> light_;
    mutable std::optional<ThemeForm> dark_;
};

// The theme shown while a timer is close to its end (yellow); forms built when asked for.
class WarningAppTheme final : public AppTheme {
public:
    WarningAppTheme() : AppTheme(ThemeFamily::warning) {}
};

// The theme shown once a timer has run out (red); forms built when asked for.
class OvertimeAppTheme final : public AppTheme {
public:
    OvertimeAppTheme() : AppTheme(ThemeFamily::overtime) {}
};

}  // namespace pacelark
