import QtQuick
import Pacelark.Core
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Theme

// Shown for a location that matches no page.
Page {
    property int routeKey
    property string missingLocation
    objectName: "routeErrorPage"
    header: AppBar { title: "Page Not Found" }
    ColumnLayout {
        anchors.centerIn: parent
        spacing: Metrics.spacingL
        Label {
            text: "There is no page at " + missingLocation
            Layout.alignment: Qt.AlignHCenter
        }
        Button {
            id: homeButton
            FocusRing { control: homeButton }
            text: "Home"
            highlighted: true
            Layout.alignment: Qt.AlignHCenter
            onClicked: Nav.go(Nav.modeSelection)
            // As for the error card's "Retry": no shadow effect on the software renderer.
            Binding {
                target: homeButton.background
                property: "layer.enabled"
                value: false
                when: homeButton.GraphicsInfo.api === GraphicsInfo.Software
            }
        }
    }
}
