import QtQuick
import QtQuick.Controls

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
        onToggled: {
            tile.switched(checked)
            checked = Qt.binding(() => tile.on)
        }
    }
}
