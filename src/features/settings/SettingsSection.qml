import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Theme

// A titled group of settings tiles on the section background.
ColumnLayout {
    id: section
    property string title
    // The list's colours (SettingsViewModel.colors).
    property SchemeColors colors
    default property alias tiles: tileColumn.data

    spacing: 0
    Layout.fillWidth: true

    Label {
        objectName: "sectionTitle"
        text: section.title
        color: section.colors ? section.colors.sectionTitle : palette.windowText
        font.pixelSize: 14
        font.weight: Font.Medium
        leftPadding: 16
        topPadding: 24
        bottomPadding: 8
        Layout.fillWidth: true
    }
    Rectangle {
        color: section.colors ? section.colors.sectionBackground : "transparent"
        radius: 12
        clip: true
        implicitHeight: tileColumn.implicitHeight
        Layout.fillWidth: true
        ColumnLayout {
            id: tileColumn
            width: parent.width
            spacing: 0
        }
    }
}
