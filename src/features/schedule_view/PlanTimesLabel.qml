import QtQuick
import QtQuick.Controls
import Pacelark.ScheduleView

// One timer card's place in the plan: its planned start, and when it is now expected to start
// while it is still to come.
Label {
    id: times
    objectName: "cardPlanTimes"
    property ShowPlanViewModel plan
    property int index: -1
    readonly property string planned: plan && plan.hasPlan && index < plan.plannedStarts.length ? plan.plannedStarts[index] : ""
    readonly property string expected: planned.length > 0 && index < plan.expectedStarts.length ? plan.expectedStarts[index] : ""

    visible: planned.length > 0
    opacity: 0.8
    text: expected.length > 0 && expected !== planned
          ? qsTr("planned %1 · expected %2").arg(planned).arg(expected)
          : qsTr("planned %1").arg(planned)
}
