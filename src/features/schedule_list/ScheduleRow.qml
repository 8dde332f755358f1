import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Theme

// One schedule of the list: its title over "<source>:<schedule>", a copy button and a menu with
// "Delete…". A click opens it; swiped away either way it is dismissed.
DismissableRow {
    id: row
    property string copyTooltip
    // The menu entry that asks before it deletes ("Delete…", "Remove…").
    property string deleteText: qsTr("Delete…")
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
    IconButton {
        id: moreButton
        objectName: "rowMenuButton"
        iconName: "more_vert"
        tooltip: qsTr("More actions")
        onClicked: rowMenu.popup(moreButton, 0, moreButton.height)
        AppMenu {
            id: rowMenu
            objectName: "rowMenu"
            AppMenuItem {
                objectName: "rowDeleteItem"
                text: row.deleteText
                onTriggered: row.deleteAsked()
            }
        }
    }
}
