import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// Asks for a controller id: one outlined field, focused on opening, then "Cancel" and
// "Connect", which waits for some text. Enter submits the field's text as it is.
AppDialog {
    id: dialog
    objectName: "inputDialog"
    width: Math.min(400, parent ? parent.width - 2 * margins : 400)

    contentItem: Flickable {
        implicitHeight: field.implicitHeight + 8
        contentHeight: field.implicitHeight + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        TextField {
            id: field
            objectName: "controllerIdField"
            y: 8
            width: parent.width
            text: dialog.initialText
            // Typing can start as soon as the dialog appears.
            focus: true
            cursorPosition: length
            selectByMouse: true
            leftPadding: Metrics.spacingL
            rightPadding: Metrics.spacingL
            topPadding: 18
            bottomPadding: 18
            onAccepted: if (dialog.request && length > 0) dialog.request.submitText(text)
            // An outlined border with its label set into the top edge.
            background: Item {
                implicitHeight: 56
                Rectangle {
                    anchors.fill: parent
                    radius: Metrics.radiusSmall
                    color: "transparent"
                    border.width: field.activeFocus ? 2 : 1
                    border.color: field.activeFocus ? field.Material.accent : field.Material.hintTextColor
                }
                Label {
                    objectName: "controllerIdLabel"
                    x: 12
                    y: -height / 2
                    leftPadding: Metrics.spacingXs
                    rightPadding: Metrics.spacingXs
                    text: "Controller id, e.g. \"a1b2c3\""
                    font.pixelSize: Metrics.textCaption
                    color: field.activeFocus ? field.Material.accent : field.Material.hintTextColor
                    background: Rectangle { color: dialog.surfaceColor }
                }
            }
        }
    }

    footer: DialogButtonRow {
        labels: ["Cancel", "Connect"]
        disabledLabels: field.length > 0 ? [] : ["Connect"]
        onChosen: index => {
            if (!dialog.request)
                return
            if (index === 0)
                dialog.request.dismiss()
            else
                dialog.request.submitText(field.text)
        }
    }

}
