#pragma once

#include "themes/color/color_scheme.h"
#include "themes/color/scheme_options.h"

#include <QColor>

namespace pacelark {

// The three theme families of the product.
enum class ThemeFamily { standard, warning, overtime };

// How tightly controls are packed.
enum class VisualDensity { standard, comfortable, compact };

// Look of text input fields.
struct TextFieldLook {
    bool filled = true;
    bool outlined = true;
    QColor fill;
    QColor border;
};

// Colours of controls' interaction states (hover, focus, pressed) and of disabled controls.
struct InteractionColors {
    QColor hover;
    QColor focus;
    QColor highlight;
    QColor splash;
    QColor disabled;
};

// One finished theme form (light or dark) of a family: its generated colour scheme plus the
// page-level settings that views apply. A plain value.
struct ThemeForm {
    ThemeFamily family = ThemeFamily::standard;
    color::ColorScheme scheme;
    QColor pageBackground;
    // Text and icons on the page background, and the accent of controls on it: what reads there.
    QColor pageForeground;
    QColor pageAccent;
    QColor appBarBackground;
    QColor appBarForeground;
    QColor divider;
    // The band of a message to the speaker and its text: the band stands out from the page and
    // its text reads on it at 4.5:1 or more, in every family.
    QColor messageBand;
    QColor onMessageBand;
    InteractionColors interaction;
    VisualDensity density = VisualDensity::comfortable;
    TextFieldLook textField;

    bool dark() const { return scheme.dark; }
};

// What the scheme generator is given for a family's light or dark form.
color::SchemeOptions themeSchemeOptions(ThemeFamily family, bool dark);

// Generates the scheme of the form and applies the family's page settings.
ThemeForm buildThemeForm(ThemeFamily family, bool dark);

}  // namespace pacelark
