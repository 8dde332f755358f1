import QtQuick
import QtQuick.Layouts
import Pacelark.Theme

// The action row at the foot of a dialog: buttons in the given order, aligned to the right.
// Give the row `focus: true` for the default button to take the keyboard when the dialog opens;
// Enter or Space then presses it, and Tab moves along the row.
FocusScope {
    id: root
    // The labels, left to right.
    property var labels: []
    // The button the keyboard starts on: the last, the affirmative one in Material's order.
    property int defaultIndex: labels.length - 1
    // Labels of the buttons that cannot be pressed now.
    property var disabledLabels: []
    signal chosen(int index)

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: Metrics.spacingL
        anchors.top: parent.top
        anchors.topMargin: Metrics.spacingS
        spacing: Metrics.spacingS
        Repeater {
            id: repeater
            model: root.labels
            DialogButton {
                objectName: "dialogButton_" + modelData
                text: modelData
                focus: index === root.defaultIndex
                enabled: root.disabledLabels.indexOf(modelData) < 0
                onClicked: root.chosen(index)
            }
        }
    }
}
