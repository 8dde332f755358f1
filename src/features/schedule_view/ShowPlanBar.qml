import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.ScheduleView
import Pacelark.Theme

// The plan at the top of the schedule page: the planned start, how far the show is behind or
// ahead of it (in the error or tertiary container colours, which read in every scheme), and
// when the day is expected to end. Takes no room for a schedule without a plan.
Item {
    id: bar
    objectName: "showPlanBar"
    property alias sourceId: planModel.sourceId
    property alias scheduleId: planModel.scheduleId
    readonly property ShowPlanViewModel viewModel: planModel
    readonly property var colors: AppColors.current

    visible: planModel.hasPlan
    implicitHeight: visible ? row.implicitHeight + 2 * Metrics.spacingS : 0

    ShowPlanViewModel {
        id: planModel
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Metrics.spacingL
        anchors.rightMargin: Metrics.spacingL
        spacing: Metrics.spacingL
        Label {
            objectName: "planPlannedStart"
            text: qsTr("Planned start %1").arg(planModel.plannedStart)
            color: bar.colors.onSurfaceVariant
            font.pixelSize: Metrics.textBody
        }
        Rectangle {
            objectName: "planOffsetChip"
            radius: Metrics.radiusSmall
            color: planModel.standing > 0 ? bar.colors.errorContainer
                 : planModel.standing < 0 ? bar.colors.tertiaryContainer
                 : bar.colors.secondaryContainer
            implicitWidth: offsetLabel.implicitWidth + 2 * Metrics.spacingS
            implicitHeight: offsetLabel.implicitHeight + Metrics.spacingXs
            Label {
                id: offsetLabel
                objectName: "planOffset"
                anchors.centerIn: parent
                text: planModel.offsetText
                font.pixelSize: Metrics.textBodyLarge
                font.weight: Font.Medium
                color: planModel.standing > 0 ? bar.colors.onErrorContainer
                     : planModel.standing < 0 ? bar.colors.onTertiaryContainer
                     : bar.colors.onSecondaryContainer
            }
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "planExpectedEnd"
            text: qsTr("Expected end %1").arg(planModel.expectedEnd)
            color: bar.colors.onSurface
            font.pixelSize: Metrics.textBody
        }
    }
}
