import QtQuick
import Pacelark.Core
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Theme

// The app bar of a page: a back button when there is a page below, the title, actions, and the
// menu.
ToolBar {
    id: root
    property string title
    property bool showBack: false
    // Replaces the title label (the editor puts its name field here).
    property Component titleItem: null
    default property alias actions: actionRow.data
    // Page actions for the app bar's menu, above "Keyboard shortcuts".
    property alias menuActions: menuButton.actions
    Material.elevation: 0

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.showBack ? 4 : 16
        anchors.rightMargin: Metrics.spacingXs
        spacing: Metrics.spacingXs
        IconButton {
            objectName: "backButton"
            visible: root.showBack
            iconName: "arrow_back"
            tooltip: "Back"
            onClicked: Nav.back()
        }
        Label {
            visible: root.titleItem === null
            text: root.title
            font.pixelSize: Metrics.textTitle
            elide: Label.ElideRight
            Layout.fillWidth: true
            Layout.leftMargin: root.showBack ? 8 : 0
        }
        Loader {
            active: root.titleItem !== null
            visible: active
            sourceComponent: root.titleItem
            Layout.fillWidth: true
        }
        Row {
            id: actionRow
            spacing: 0
        }
        AppBarMenu {
            id: menuButton
        }
    }
}
