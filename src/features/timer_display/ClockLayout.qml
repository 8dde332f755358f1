import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.TimerFace

// The clock layout: the time of day large, for a lobby or a break, with the running timer small
// under it (its title beside it) and the phase's word when asked for.
Item {
    id: face
    objectName: "clockLayout"
    property var display
    property var colors
    property color foreground: Material.foreground
    property string clockText

    readonly property real smallSize: Math.max(16, Math.min(height * 0.09, 140))

    TimerDisplayState {
        id: timerState
        controller: face.display.record
    }

    FittedDigits {
        objectName: "clockDigits"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: timerRow.top
        anchors.bottomMargin: face.height * 0.05
        text: face.clockText
        color: face.foreground
    }

    Row {
        id: timerRow
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        spacing: face.smallSize * 0.5
        Label {
            objectName: "displayTitle"
            visible: text.length > 0
            anchors.baseline: timerText.baseline
            width: Math.min(implicitWidth, face.width * 0.4)
            text: face.display.title
            color: face.foreground
            opacity: 0.8
            font.pixelSize: face.smallSize * 0.6
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Label {
            id: timerText
            objectName: "clockTimerText"
            text: timerState.text
            color: face.foreground
            opacity: timerState.paused ? 0.55 : 1
            font.pixelSize: face.smallSize
            font.weight: Font.Medium
            textFormat: Text.PlainText
        }
        Label {
            objectName: "displayPhaseWord"
            visible: face.display.showPhaseWord && face.display.phaseWord.length > 0
            anchors.baseline: timerText.baseline
            text: face.display.phaseWord
            color: face.foreground
            font.pixelSize: face.smallSize * 0.6
            font.weight: Font.Bold
            font.capitalization: Font.AllUppercase
            textFormat: Text.PlainText
        }
    }
}
