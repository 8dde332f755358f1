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
    // A click leaves the keyboard focus where it was (on the page, whose keys keep working);
    // Tab reaches the button.
    focusPolicy: Qt.TabFocus
    // Hover whatever the platform's default, so the tooltip and the hover tint always show.
    hoverEnabled: true
    ToolTip.visible: tooltip.length > 0 && (hovered || visualFocus)
    ToolTip.text: tooltip
    ToolTip.delay: 500
    Accessible.name: tooltip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        implicitWidth: 48
        implicitHeight: 48
        StateLayer {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            control: root
        }
    }
}
