import QtQuick
import Pacelark.Controls
import Pacelark.Theme

// One schedule of the list: its title over "<source>:<schedule>" and a copy button. A click
// opens it; swiped away either way it is dismissed.
DismissableRow {
    id: row
    property string copyTooltip
    signal copied()

    leftPadding: Metrics.spacingL
    rightPadding: Metrics.spacingS
    topPadding: Metrics.spacingM
    bottomPadding: Metrics.spacingM

    IconButton {
        objectName: "copyButton"
        iconName: "content_copy"
        tooltip: row.copyTooltip
        onClicked: row.copied()
    }
}
