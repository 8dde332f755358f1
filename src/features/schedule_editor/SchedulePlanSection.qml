import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.ScheduleEditor
import Pacelark.Theme

// The schedule's plan, below its timers: the planned start (a date and a time of day, typed)
// and whether the offset counts a late start. Taken when a field is left or Enter is pressed;
// both fields emptied take the plan away.
ColumnLayout {
    id: section
    objectName: "schedulePlanSection"
    required property ScheduleEditorViewModel editorModel
    property string problem
    spacing: Metrics.spacingS

    SchedulePlanViewModel {
        id: plan
        editor: section.editorModel
        onPlanChanged: {
            if (!dateField.activeFocus)
                dateField.text = dateText
            if (!timeField.activeFocus)
                timeField.text = timeText
        }
    }

    function save() {
        problem = plan.savePlan(dateField.text, timeField.text, relativeBox.checked)
    }

    Label {
        text: qsTr("Plan")
        font.pixelSize: Metrics.textSubtitle
        Layout.leftMargin: Metrics.spacingL
        Layout.topMargin: Metrics.spacingL
    }
    Label {
        text: qsTr("When the first timer is planned to start. The page then shows how far the show is behind or ahead, and when it will end.")
        wrapMode: Text.Wrap
        color: AppColors.current.onSurfaceVariant
        Layout.fillWidth: true
        Layout.leftMargin: Metrics.spacingL
        Layout.rightMargin: Metrics.spacingL
    }
    RowLayout {
        spacing: Metrics.spacingL
        Layout.leftMargin: Metrics.spacingL
        Layout.rightMargin: Metrics.spacingL
        ScheduleTextField {
            id: dateField
            objectName: "plannedDateField"
            label: qsTr("Planned date")
            placeholderText: activeFocus ? "YYYY-MM-DD" : ""
            text: plan.dateText
            inputMethodHints: Qt.ImhPreferNumbers
            Layout.fillWidth: true
            onTextEdited: { const masked = plan.maskDate(text); if (masked !== text) text = masked }
            onAccepted: section.save()
            onEditingFinished: section.save()
            onActiveFocusChanged: if (activeFocus) Qt.callLater(selectAll)
        }
        ScheduleTextField {
            id: timeField
            objectName: "plannedTimeField"
            label: qsTr("Planned start")
            placeholderText: activeFocus ? "HH:MM" : ""
            text: plan.timeText
            inputMethodHints: Qt.ImhPreferNumbers
            Layout.fillWidth: true
            onTextEdited: { const masked = section.editorModel.maskTimeOfDay(text); if (masked !== text) text = masked }
            onAccepted: section.save()
            onEditingFinished: section.save()
            onActiveFocusChanged: if (activeFocus) Qt.callLater(selectAll)
        }
    }
    CheckBox {
        id: relativeBox
        objectName: "relativeOffsetBox"
        text: qsTr("Count only the time lost since the show began (a late start does not count)")
        checked: plan.relative
        Layout.leftMargin: Metrics.spacingS
        onToggled: section.save()
    }
    Label {
        objectName: "planProblem"
        visible: section.problem.length > 0
        text: section.problem
        wrapMode: Text.Wrap
        color: AppColors.current.error
        Layout.fillWidth: true
        Layout.leftMargin: Metrics.spacingL
        Layout.rightMargin: Metrics.spacingL
    }
}
