import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Theme

// One row of the settings list: an optional leading icon, the title, and under it a
// description or a value. Tiles without an action do not react to the pointer.
AbstractButton {
    id: tile
    property string iconName
    property string title
    property string description
    property string value
    property bool pressable: true
    // The list's colours (SettingsViewModel.colors).
    property SchemeColors colors

    Layout.fillWidth: true
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: pressable
    Accessible.name: title
    Accessible.role: pressable ? Accessible.Button : Accessible.StaticText
    Keys.onReturnPressed: if (pressable) clicked()
    Keys.onEnterPressed: if (pressable) clicked()
    leftPadding: Metrics.spacingL
    rightPadding: Metrics.spacingL
    topPadding: Metrics.spacingM
    bottomPadding: Metrics.spacingM
    FocusRing { control: tile; radius: 0 }

    background: Rectangle {
        color: tile.colors ? tile.colors.leadingIcon : "transparent"
        opacity: !tile.pressable ? 0 : tile.pressed ? 0.12 : (tile.hovered || tile.visualFocus) ? 0.08 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    contentItem: RowLayout {
        spacing: Metrics.spacingL
        Icon {
            objectName: "tileIcon"
            visible: tile.iconName.length > 0
            name: tile.iconName
            color: tile.colors ? tile.colors.leadingIcon : palette.windowText
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: Metrics.spacingXxs
            Layout.fillWidth: true
            Label {
                objectName: "tileTitle"
                text: tile.title
                font.pixelSize: Metrics.textBodyLarge
                color: tile.colors ? tile.colors.tileTitle : palette.windowText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "tileSubtitle"
                visible: text.length > 0
                text: tile.value.length > 0 ? tile.value : tile.description
                font.pixelSize: Metrics.textBody
                color: tile.colors ? tile.colors.tileDescription : palette.windowText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
