import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.TimerDisplay
import Pacelark.Theme

// How far the show is from its plan and when it will end, in the top-left corner of a display
// whose options ask for it. The offset sits on the error container when behind and the tertiary
// container when ahead, which read in every scheme.
RowLayout {
    id: line
    objectName: "displayPlanLine"
    property alias controllerId: plan.controllerId
    property alias ownController: plan.ownController
    property alias record: plan.record
    property var colors
    property real textSize: Metrics.textBodyLarge
    property color textColor
    readonly property bool shown: plan.shown
    spacing: Metrics.spacingL

    DisplayPlanViewModel { id: plan }

    Rectangle {
        radius: Metrics.radiusSmall
        color: !line.colors ? "transparent"
             : plan.standing > 0 ? line.colors.errorContainer
             : plan.standing < 0 ? line.colors.tertiaryContainer
             : line.colors.secondaryContainer
        implicitWidth: offset.implicitWidth + 2 * Metrics.spacingS
        implicitHeight: offset.implicitHeight + Metrics.spacingXs
        Label {
            id: offset
            objectName: "displayPlanOffset"
            anchors.centerIn: parent
            text: plan.offsetText
            font.pixelSize: line.textSize
            font.weight: Font.Medium
            color: !line.colors ? line.textColor
                 : plan.standing > 0 ? line.colors.onErrorContainer
                 : plan.standing < 0 ? line.colors.onTertiaryContainer
                 : line.colors.onSecondaryContainer
        }
    }
    Label {
        objectName: "displayPlanEnd"
        text: plan.endText
        color: line.textColor
        opacity: 0.8
        font.pixelSize: line.textSize
    }
}
