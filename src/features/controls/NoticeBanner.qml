import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A notice across the top of a page's content: an icon and a few plain words on the theme's
// secondary container colour. Set `colors` to a page's own colours (ThemedPage.colors).
Rectangle {
    id: root
    property string iconName: "info"
    property string text
    property var colors: AppColors.current
    implicitHeight: Math.max(icon.implicitHeight, label.implicitHeight) + 24
    color: colors.secondaryContainer

    Icon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: root.iconName
        size: 20
        color: root.colors.onSecondaryContainer
    }
    Label {
        id: label
        objectName: "noticeText"
        anchors.left: icon.right
        anchors.leftMargin: Metrics.spacingM
        anchors.right: parent.right
        anchors.rightMargin: Metrics.spacingL
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        wrapMode: Text.Wrap
        color: root.colors.onSecondaryContainer
    }
}
