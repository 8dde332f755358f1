import QtQuick

// A timer's progress as a thin bar along an edge: full at the start, empty at zero, and in
// overtime filling again from the other end, as the ring does. Fed a fraction in [-1, 1].
Item {
    id: root
    property real fraction: 1
    property color color: "white"
    property color trackColor: Qt.rgba(color.r, color.g, color.b, 0.2)
    implicitHeight: 8

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.trackColor
    }
    Rectangle {
        objectName: "edgeProgressFill"
        height: parent.height
        radius: height / 2
        width: parent.width * Math.min(1, Math.abs(root.fraction))
        x: root.fraction < 0 ? parent.width - width : 0
        color: root.color
    }
}
