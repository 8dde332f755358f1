import QtQuick
import QtQuick.Controls
import Pacelark.Theme

// An alert with an optional title and message and one text button per option, in order.
// Focus starts on the last (affirmative) button; Tab moves along the row, Enter presses.
AppDialog {
    id: dialog
    objectName: "optionsDialog"
    // Without a message only the title (if any) and the buttons take room.
    topPadding: hasMessage ? (title.length > 0 ? 16 : 24) : (title.length > 0 ? 0 : 12)
    bottomPadding: hasMessage ? 16 : 0

    contentItem: Flickable {
        visible: dialog.hasMessage
        implicitWidth: Math.min(messageLabel.implicitWidth, 560 - dialog.leftPadding - dialog.rightPadding)
        implicitHeight: dialog.hasMessage ? messageLabel.implicitHeight : 0
        contentHeight: messageLabel.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Label {
            id: messageLabel
            objectName: "dialogMessage"
            width: parent.width
            text: dialog.message
            wrapMode: Text.Wrap
            font.pixelSize: Metrics.textBody
        }
    }

    footer: DialogButtonRow {
        labels: dialog.labels
        focus: true
        onChosen: index => dialog.choose(index)
    }

}
