import QtQuick
import QtQuick.Controls
import Pacelark.Theme

// A small word about the connection for a page's corner: an icon and a few words on a pill in
// the page's theme. The page places it where it covers nothing that matters and decides when
// it shows.
Rectangle {
    id: root
    property string iconName: "cloud_off"
    property string text
    // The page's colours (ThemedPage.colors); the window's by default.
    property var colors: AppColors.current

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: colors.secondaryContainer

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Metrics.spacingS
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 18
            color: root.colors.onSecondaryContainer
        }
        Label {
            objectName: "connectionIndicatorText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.pixelSize: Metrics.textBody
            color: root.colors.onSecondaryContainer
        }
    }
}
