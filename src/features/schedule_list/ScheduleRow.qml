import QtQuick
import Pacelark.Controls

// One schedule of the list: its title over "<source>:<schedule>" and a copy button. A click
// opens it; swiped away either way it is dismissed.
DismissableRow {
    id: row
    property string copyTooltip
    signal copied()

    leftPadding: 16
    rightPadding: 8
    topPadding: 12
    bottomPadding: 12

    IconButton {
        objectName: "copyButton"
        iconName: "content_copy"
        tooltip: row.copyTooltip
        onClicked: row.copied()
    }
}
