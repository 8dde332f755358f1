import QtQuick
import QtQuick.Layouts
import Pacelark

// The action row at the foot of a dialog: buttons in the given order, aligned to the right.
Item {
    id: root
    // The labels, left to right.
    property var labels: []
    readonly property Item firstButton: repeater.count > 0 ? repeater.itemAt(0) : null
    signal chosen(int index)

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 8
        Repeater {
            id: repeater
            model: root.labels
            DialogButton {
                objectName: "dialogButton_" + modelData
                text: modelData
                onClicked: root.chosen(index)
            }
        }
    }
}
