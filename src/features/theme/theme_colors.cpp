#include "features/theme/theme_colors.h"

namespace pacelark {

QVariantMap formColors(const ThemeForm& form)
{
    QVariantMap map;
    for (const auto& role : color::colorRoles())
        map[role.name] = form.scheme.*role.member;
    map["pageBackground"] = form.pageBackground;
    map["pageForeground"] = form.pageForeground;
    map["pageAccent"] = form.pageAccent;
    map["appBarBackground"] = form.appBarBackground;
    map["appBarForeground"] = form.appBarForeground;
    map["divider"] = form.divider;
    map["messageBand"] = form.messageBand;
    map["onMessageBand"] = form.onMessageBand;
    map["hoverColor"] = form.interaction.hover;
    map["focusColor"] = form.interaction.focus;
    map["highlightColor"] = form.interaction.highlight;
    map["splashColor"] = form.interaction.splash;
    map["disabledColor"] = form.interaction.disabled;
    map["textFieldFill"] = form.textField.fill;
    map["textFieldBorder"] = form.textField.border;
    map["dark"] = form.dark();
    return map;
}

}  // namespace pacelark
