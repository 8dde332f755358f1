#pragma once

#include "themes/theme_form.h"

#include <QVariantMap>

namespace pacelark {

// A theme form's colours for QML, by name: every Material role ("primary",
// "onPrimaryContainer", ...), the page-level settings ("pageBackground", "pageForeground",
// "pageAccent", "appBarBackground", "appBarForeground", "divider", "messageBand",
// "onMessageBand"), the interaction states ("hoverColor", "focusColor", "highlightColor",
// "splashColor", "disabledColor"), the text field look ("textFieldFill", "textFieldBorder") and
// "dark".
QVariantMap formColors(const ThemeForm& form);

}  // namespace pacelark
