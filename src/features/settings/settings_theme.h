#pragma once

#include "themes/theme_form.h"

#include <QColor>
#include <QVariantMap>

namespace pacelark {

// Colours of the settings list for one theme form.
struct SettingsColors {
    QColor listBackground;
    QColor sectionBackground;
    QColor sectionTitle;
    QColor leadingIcon;
    QColor tileTitle;
    QColor tileDescription;

    // By member name, for QML.
    QVariantMap toMap() const;
};

SettingsColors settingsTheme(const ThemeForm& form);

}  // namespace pacelark
