import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Core
import Pacelark.Dialogs
import Pacelark.ScheduleEditor
import Pacelark.Theme

// The programme options of one timer: when it warns and turns final, a time of day it ends at,
// and what happens at zero. "Save" takes them only when they make sense for the timer, and says
// why not otherwise; the dialog stays open with what was typed.
AppDialog {
    id: dialog
    objectName: "timerOptionsDialog"
    required property ScheduleEditorViewModel viewModel
    required property string rowKey
    property string problem
    title: "Timer Options"
    width: Math.min(480, parent ? parent.width - 2 * margins : 480)

    readonly property var initial: viewModel.timerOptions(rowKey)

    component DurationField: ScheduleTextField {
        // The label rests inside an empty field; the form shows once it is being typed in.
        placeholderText: activeFocus ? "HH:MM:SS" : ""
        horizontalAlignment: TextInput.AlignRight
        inputMethodHints: Qt.ImhPreferNumbers
        surroundColor: dialog.surfaceColor
        Layout.fillWidth: true
        onTextEdited: {
            const masked = dialog.viewModel.maskDuration(text)
            if (masked !== text) {
                const cursor = dialog.viewModel.maskedCursorPosition(text, cursorPosition)
                text = masked
                cursorPosition = cursor
            }
        }
        onAccepted: dialog.save()
        onActiveFocusChanged: if (activeFocus) Qt.callLater(selectAll)
    }

    contentItem: Flickable {
        id: flickable
        objectName: "timerOptionsScroll"
        // More than shows: the bar stays in sight and a shade at the edge says there is more.
        readonly property bool scrolls: contentHeight > height + 1
        implicitHeight: fields.implicitHeight + 8
        contentHeight: fields.implicitHeight + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            objectName: "timerOptionsScrollBar"
            policy: flickable.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        // Tab onto a field below the edge scrolls it into view.
        FocusInView {
            flickable: flickable
            margin: Metrics.spacingL
        }

        ColumnLayout {
            id: fields
            y: 8
            // Clear of the scroll bar while it shows.
            width: flickable.width - (flickable.scrolls ? 16 : 0)
            spacing: Metrics.spacingL

            Label {
                text: "Leave a time empty for the usual: the warning at a fifth of the time left, the overtime colours at zero."
                wrapMode: Text.Wrap
                color: AppColors.current.onSurfaceVariant
                Layout.fillWidth: true
            }
            DurationField {
                id: warningField
                objectName: "warningField"
                label: "Warning at (time left)"
                text: dialog.initial.warning || ""
                // Typing can start as soon as the dialog appears.
                focus: true
            }
            DurationField {
                id: finalField
                objectName: "finalField"
                label: "Final at (time left)"
                text: dialog.initial.final || ""
            }
            ScheduleTextField {
                id: hardOutField
                objectName: "hardOutField"
                label: "Ends at (time of day)"
                placeholderText: activeFocus ? "HH:MM" : ""
                text: dialog.initial.hardOut || ""
                inputMethodHints: Qt.ImhPreferNumbers
                surroundColor: dialog.surfaceColor
                Layout.fillWidth: true
                onTextEdited: {
                    const masked = dialog.viewModel.maskTimeOfDay(text)
                    if (masked !== text)
                        text = masked
                }
                onAccepted: dialog.save()
                onActiveFocusChanged: if (activeFocus) Qt.callLater(selectAll)
            }
            ScheduleTextField {
                id: fixedStartField
                objectName: "fixedStartField"
                label: qsTr("Starts at (time of day, for the plan)")
                placeholderText: activeFocus ? "HH:MM" : ""
                text: dialog.initial.fixedStart || ""
                inputMethodHints: Qt.ImhPreferNumbers
                surroundColor: dialog.surfaceColor
                Layout.fillWidth: true
                onTextEdited: { const masked = dialog.viewModel.maskTimeOfDay(text); if (masked !== text) text = masked }
                onAccepted: dialog.save()
                onActiveFocusChanged: if (activeFocus) Qt.callLater(selectAll)
            }
            Label {
                text: "At zero"
                font.pixelSize: Metrics.textCaption
                color: AppColors.current.onSurfaceVariant
            }
            ColumnLayout {
                spacing: 0
                ButtonGroup { id: atZeroGroup }
                Repeater {
                    model: ["Count into overtime", "Hold at zero", "Start the next timer"]
                    RadioButton {
                        id: atZeroOption
                        required property int index
                        required property string modelData
                        FocusRing { control: atZeroOption }
                        objectName: "atZeroOption" + index
                        text: modelData
                        ButtonGroup.group: atZeroGroup
                        checked: (dialog.initial.atZero || 0) === index
                        Keys.onReturnPressed: dialog.save()
                        Keys.onEnterPressed: dialog.save()
                    }
                }
            }
            // How the timer counts. Devices that know only countdowns show it as one.
            Label {
                text: qsTr("Counts")
                font.pixelSize: Metrics.textCaption
                color: AppColors.current.onSurfaceVariant
            }
            ColumnLayout {
                spacing: 0
                ButtonGroup { id: kindGroup }
                Repeater {
                    model: [qsTr("Down to zero"), qsTr("Up from the start"), qsTr("Down to a time of day")]
                    RadioButton {
                        id: kindOption
                        required property int index
                        required property string modelData
                        FocusRing { control: kindOption }
                        objectName: "kindOption" + index
                        text: modelData
                        ButtonGroup.group: kindGroup
                        checked: (dialog.initial.kind || 0) === index
                        Keys.onReturnPressed: dialog.save()
                        Keys.onEnterPressed: dialog.save()
                    }
                }
            }
            CheckBox {
                id: limitBox
                objectName: "countUpLimitBox"
                visible: kindGroup.checkedButton !== null && kindGroup.checkedButton.index === 1
                text: qsTr("Overtime colours after its duration")
                checked: dialog.initial.countUpLimit || false
            }
            ScheduleTextField {
                id: targetField
                objectName: "targetTimeField"
                visible: kindGroup.checkedButton !== null && kindGroup.checkedButton.index === 2
                label: qsTr("Counts to (time of day)")
                placeholderText: activeFocus ? "HH:MM" : ""
                text: dialog.initial.target || ""
                inputMethodHints: Qt.ImhPreferNumbers
                surroundColor: dialog.surfaceColor
                Layout.fillWidth: true
                onTextEdited: {
                    const masked = dialog.viewModel.maskTimeOfDay(text)
                    if (masked !== text)
                        text = masked
                }
                onAccepted: dialog.save()
            }
            Label {
                objectName: "timerOptionsProblem"
                visible: dialog.problem.length > 0
                text: dialog.problem
                wrapMode: Text.Wrap
                color: AppColors.current.error
                Layout.fillWidth: true
            }
        }
    }

    // Over the bottom of the content while more of it lies below.
    Rectangle {
        objectName: "timerOptionsMoreBelow"
        parent: dialog.contentItem
        visible: flickable.scrolls && !flickable.atYEnd
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 24
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: dialog.surfaceColor }
        }
    }

    footer: DialogButtonRow {
        labels: ["Cancel", "Save"]
        onChosen: index => index === 0 ? dialog.close() : dialog.save()
    }

    function save() {
        let atZero = 0
        for (let i = 0; i < atZeroGroup.buttons.length; ++i) {
            if (atZeroGroup.buttons[i].checked)
                atZero = atZeroGroup.buttons[i].index
        }
        const kind = kindGroup.checkedButton ? kindGroup.checkedButton.index : 0
        problem = viewModel.saveTimerOptions(rowKey, warningField.text, finalField.text, hardOutField.text, atZero,
                                             fixedStartField.text, kind, limitBox.checked, targetField.text)
        if (problem.length === 0)
            close()
    }
}
