import QtQuick
import QtQuick.Controls
import Pacelark.Theme

// A settings row that turns something on or off: the tile, with a switch at its end that
// follows `on`. A click anywhere on the row, or on the switch, asks for the other state.
SettingsTile {
    id: tile
    property bool on
    signal switched(bool on)

    rightPadding: toggle.width + 32
    Accessible.role: Accessible.CheckBox
    Accessible.checked: on
    onClicked: switched(!on)

    Switch {
        id: toggle
        objectName: "tileSwitch"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        checked: tile.on
        focusPolicy: Qt.NoFocus
        // Drawn here: the style's handle stands on a shadow effect that the software renderer
        // leaves out, which would leave a bare track.
        indicator: Rectangle {
            implicitWidth: 52
            implicitHeight: 32
            x: toggle.leftPadding
            y: (toggle.height - height) / 2
            radius: height / 2
            color: toggle.checked ? AppColors.current.primary : AppColors.current.surfaceContainerHighest
            border.width: toggle.checked ? 0 : 2
            border.color: AppColors.current.outline
            Rectangle {
                readonly property real size: toggle.checked ? 24 : 16
                width: size
                height: size
                radius: size / 2
                x: toggle.checked ? parent.width - width - 4 : 8
                anchors.verticalCenter: parent.verticalCenter
                color: toggle.checked ? AppColors.current.onPrimary : AppColors.current.outline
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
        onToggled: {
            tile.switched(checked)
            checked = Qt.binding(() => tile.on)
        }
    }
}
