import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The least a Qt Quick Controls app shows: a Material window with a tool bar and one large text.
ApplicationWindow {
    width: 1024
    height: 720
    visible: true
    title: "Floor"

    header: ToolBar {
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "Floor"
        }
    }

    Text {
        anchors.centerIn: parent
        text: "00:00"
        font.pixelSize: 240
    }
}
