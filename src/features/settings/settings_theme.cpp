#include "features/settings/settings_theme.h"

namespace pacelark {

QVariantMap SettingsColors::toMap() const
{
    return QVariantMap{
        {"listBackground", listBackground}, {"sectionBackground", sectionBackground},
        {"sectionTitle", sectionTitle},     {"leadingIcon", leadingIcon},
        {"tileTitle", tileTitle},           {"tileDescription", tileDescription},
    };
}

SettingsColors settingsTheme(const ThemeForm& form)
{
    const auto& s = form.scheme;
    // Every generated scheme has its container surfaces; an unset one falls back to surface.
    const QColor section = s.surfaceContainer.isValid() ? s.surfaceContainer : s.surface;
    return SettingsColors{s.surface, section, s.primary, s.primary, s.onSurface, s.onSurfaceVariant};
}

}  // namespace pacelark
