import QtQuick
import Pacelark
import QtQuick.Controls
import QtQuick.Controls.Material

// A round icon button with a tooltip, as app bars and rows use.
ToolButton {
    id: root
    property string iconName
    property string tooltip
    property color iconColor: root.Material.foreground
    text: iconName
    font.family: "Material Icons"
    font.pixelSize: 24
    // Material buttons capitalise their text, which would break the icon ligature.
    font.capitalization: Font.MixedCase
    ToolTip.visible: tooltip.length > 0 && (hovered || visualFocus)
    ToolTip.text: tooltip
    ToolTip.delay: 500
    Accessible.name: tooltip
}
