/*
 * Builds a theme's light and dark forms from its family, both at once for the standard theme and
 * on first request for a derived one, then returns references to the stored forms.
 */
#include "themes/app_theme.h"

namespace pacelark {

AppTheme::AppTheme() : family_(ThemeFamily::standard)
{
    light_ = buildThemeForm(family_, false);
    dark_ = buildThemeForm(family_, true);
}

AppTheme::AppTheme(ThemeFamily family) : family_(family)
{
}

const ThemeForm& AppTheme::light() const
{
    if (!light_)
        light_ = buildThemeForm(family_, false);
    return *light_;
}

const ThemeForm& AppTheme::dark() const
{
    if (!dark_)
        dark_ = buildThemeForm(family_, true);
    return *dark_;
}

}  // namespace pacelark
