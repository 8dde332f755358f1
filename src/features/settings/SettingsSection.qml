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
        font.pixelSize: Metrics.textBody
        font.weight: Font.Medium
        leftPadding: Metrics.spacingL
        topPadding: Metrics.spacingXl
        bottomPadding: Metrics.spacingS
        Layout.fillWidth: true
    }
    Rectangle {
        color: section.colors ? section.colors.sectionBackground : "transparent"
        radius: Metrics.radiusLarge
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
