import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.ScheduleView
import Pacelark.Theme

// What the operator sends the stage while a talk runs, below the timer cards: a message to the
// speaker (typed, or picked from the saved ones), a minute or ten seconds more or less on the
// active timer, a flash, and blackout. Every display of this device's controller follows.
Rectangle {
    id: panel
    objectName: "stageControls"
    required property ScheduleViewModel viewModel
    required property StageCuesViewModel cues
    readonly property alias messageField: messageField
    // The field is done with: the page's keys are wanted back.
    signal messageFinished()

    function focusMessage() { messageField.forceActiveFocus(); messageField.selectAll() }
    function showTyped() { panel.cues.message(messageField.text, flashMessage.checked) }
    // The field lets go of the keyboard (else the page, a focus scope, would hand it straight
    // back) and the page takes it.
    function finishMessage() {
        messageField.focus = false
        panel.messageFinished()
    }

    implicitHeight: column.implicitHeight + 2 * Metrics.spacingM
    color: AppColors.current.surfaceContainer

    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.current.outlineVariant
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Metrics.spacingM
        anchors.leftMargin: Metrics.spacingL
        anchors.rightMargin: Metrics.spacingL
        spacing: Metrics.spacingS

        // A blackout or a refused cue is said first, in words, above the controls.
        Label {
            objectName: "stageStatus"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.Wrap
            color: panel.cues.problem.length > 0 ? AppColors.current.error : AppColors.current.onSurface
            font.weight: Font.Medium
            text: panel.cues.problem.length > 0 ? panel.cues.problem
                : panel.cues.blackedOut ? "The displays are blacked out."
                : ""
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Metrics.spacingS
            ScheduleTextField {
                id: messageField
                objectName: "messageField"
                Layout.fillWidth: true
                boxHeight: 44
                topPadding: Metrics.spacingM
                bottomPadding: Metrics.spacingM
                placeholderText: "Message to the speaker"
                maximumLength: panel.cues.maxMessageLength
                surroundColor: panel.color
                // Letters stay text; Enter shows the message, Escape drops the draft and leaves
                // the displays as they were, and either gives the keyboard back to the page, so
                // that F, B and the nudges work at once.
                Keys.onReturnPressed: { panel.showTyped(); panel.finishMessage() }
                Keys.onEnterPressed: { panel.showTyped(); panel.finishMessage() }
                Keys.onEscapePressed: event => {
                    panel.finishMessage()
                    event.accepted = true
                }
            }
            IconButton {
                id: savedButton
                objectName: "savedMessagesButton"
                iconName: "bookmarks"
                tooltip: "Saved messages"
                onClicked: savedMenu.open()
                AppMenu {
                    id: savedMenu
                    objectName: "savedMessagesMenu"
                    y: -height
                    Repeater {
                        model: panel.cues.savedMessages
                        AppMenuItem {
                            id: savedItem
                            required property int index
                            required property string modelData
                            objectName: "savedMessage"
                            text: modelData
                            rightPadding: removeSaved.width + Metrics.spacingS
                            onTriggered: {
                                messageField.text = modelData
                                panel.showTyped()
                            }
                            IconButton {
                                id: removeSaved
                                objectName: "removeSavedMessage"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "close"
                                tooltip: "Remove from saved messages"
                                onClicked: panel.cues.removeSavedMessage(savedItem.index)
                            }
                        }
                    }
                    MenuSeparator {}
                    AppMenuItem {
                        objectName: "saveMessage"
                        text: "Save this message"
                        enabled: messageField.text.trim().length > 0
                                 && panel.cues.savedMessages.indexOf(messageField.text.trim()) < 0
                        onTriggered: panel.cues.saveMessage(messageField.text)
                    }
                }
            }
            CheckBox {
                id: flashMessage
                objectName: "flashMessage"
                text: "Flash it"
                focusPolicy: Qt.TabFocus
                FocusRing { control: flashMessage }
            }
            TonalButton {
                objectName: "showMessageButton"
                text: "Show"
                iconName: "chat"
                enabled: messageField.text.trim().length > 0
                onClicked: panel.showTyped()
            }
            TonalButton {
                objectName: "hideMessageButton"
                text: "Hide"
                iconName: "speaker_notes_off"
                tooltip: qsTr("Hide the message from the displays (H)")
                enabled: panel.cues.messageShown
                onClicked: panel.cues.hideMessage()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Metrics.spacingS
            TonalButton {
                objectName: "removeMinuteButton"
                text: "\u22121 min"
                tooltip: qsTr("One minute less (\u2212; Alt+\u2212: ten seconds)")
                enabled: panel.viewModel.hasActive
                onClicked: panel.viewModel.nudge(-60)
            }
            TonalButton {
                objectName: "addMinuteButton"
                text: "+1 min"
                tooltip: qsTr("One minute more (+; Alt++: ten seconds)")
                enabled: panel.viewModel.hasActive
                onClicked: panel.viewModel.nudge(60)
            }
            Label {
                objectName: "shownMessage"
                Layout.fillWidth: true
                Layout.leftMargin: Metrics.spacingS
                elide: Text.ElideRight
                color: AppColors.current.onSurfaceVariant
                text: panel.cues.messageShown ? "On the displays: \u201c" + panel.cues.shownMessage + "\u201d" : ""
            }
            TonalButton {
                objectName: "flashButton"
                text: "Flash"
                iconName: "flare"
                tooltip: "Flash the displays (F)"
                onClicked: panel.cues.flash()
            }
            TonalButton {
                objectName: "blackoutButton"
                text: checked ? "Blacked out" : "Blackout"
                iconName: "tv_off"
                tooltip: checked ? "Bring the displays back (B)" : "Black out the displays (B)"
                // Follows the cues rather than the clicks, so the state shown is the one sent.
                checked: panel.cues.blackedOut
                onClicked: panel.cues.blackout()
            }
        }
    }
}
