import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Dialogs
import Pacelark.Settings
import Pacelark.Theme

// Sets up the cloud database: the user pastes the web-app configuration that the cloud
// console shows; the dialog reads it as it is typed, tries it with a real read, and stores it.
// The stored connection can be cleared. Either change takes effect at a restart, which the
// dialog then offers. Made afresh for every opening (createObject), it destroys itself once
// closed.
AppDialog {
    id: dialog
    objectName: "cloudConnectionDialog"
    title: "Cloud connection"
    width: Math.min(600, parent ? parent.width - 2 * margins : 600)

    CloudConnectionViewModel { id: cloud }

    readonly property bool done: cloud.succeeded && !cloud.checking
    readonly property var actions: done ? (cloud.restartChangesDatabase ? ["Later", "Restart now"] : ["Close"])
                                        : cloud.hasStored ? ["Clear", "Cancel", "Test and save"]
                                                          : ["Cancel", "Test and save"]

    contentItem: Flickable {
        implicitHeight: Math.min(column.implicitHeight, 480)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: parent.width
            spacing: Metrics.spacingM

            Label {
                objectName: "cloudInUse"
                text: "In use: " + cloud.inUseLabel + (cloud.note.length > 0 ? "\n" + cloud.note : "")
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "cloudStored"
                visible: cloud.hasStored
                text: "Stored: " + cloud.storedSummary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: "Paste the web app's configuration from your cloud project's settings, "
                      + "from “{” to “}” or the whole “const firebaseConfig = …” line."
                wrapMode: Text.Wrap
                color: Material.hintTextColor
                Layout.fillWidth: true
            }
            TextArea {
                id: field
                objectName: "cloudConfigField"
                placeholderText: "{ apiKey: \"…\", authDomain: \"…\", projectId: \"…\", … }"
                font.family: "monospace"
                font.pixelSize: Metrics.textNote
                wrapMode: TextEdit.WrapAnywhere
                // Pasting can start as soon as the dialog appears.
                focus: true
                selectByMouse: true
                enabled: !cloud.checking && !dialog.done
                Layout.fillWidth: true
                Layout.minimumHeight: 120
                onTextChanged: cloud.text = text
            }
            Label {
                objectName: "cloudConfigReading"
                visible: text.length > 0
                text: cloud.reading + (cloud.ignoredKeys.length > 0 ? "\nIgnored: " + cloud.ignoredKeys : "")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: cloud.readable ? Material.foreground : AppColors.current.error
                Layout.fillWidth: true
            }
            RowLayout {
                visible: cloud.checking || cloud.outcome.length > 0
                spacing: Metrics.spacingM
                Layout.fillWidth: true
                BusyIndicator {
                    visible: cloud.checking
                    running: cloud.checking
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }
                Label {
                    objectName: "cloudCheckOutcome"
                    text: cloud.checking ? "Trying the connection…" : cloud.outcome
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: cloud.checking || cloud.succeeded ? Material.foreground : AppColors.current.error
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: DialogButtonRow {
        labels: dialog.actions
        onChosen: index => {
            const action = dialog.actions[index]
            if (action === "Test and save")
                cloud.checkAndSave()
            else if (action === "Clear")
                cloud.clear()
            else if (action === "Restart now")
                cloud.restartNow()
            else
                dialog.close()
        }
    }

    // Once stored, the pasted text (and its API key) leaves the screen.
    Connections {
        target: cloud
        function onOutcomeChanged() {
            if (cloud.succeeded)
                field.clear()
        }
    }

}
