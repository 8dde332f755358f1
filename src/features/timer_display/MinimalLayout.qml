import QtQuick
import Pacelark.TimerFace

// The minimal layout, for confidence monitors and stream overlays: the digits alone, white on
// black, with the phase's word under them; the phase's colour shows in the digits only.
Rectangle {
    id: face
    objectName: "minimalLayout"
    property var display
    property var colors
    color: "black"

    // Light tints of the phase colours: all read on black at well over 4.5:1.
    readonly property color digitsColor: display.phase === "warning" ? "#FFD54F"
        : display.phase === "final" || display.phase === "overtime" ? "#FF8A80" : "white"
    readonly property real wordSize: Math.max(14, Math.min(height * 0.07, 96))

    TimerDisplayState {
        id: timerState
        controller: face.display.record
    }

    FittedDigits {
        objectName: "displayDigits"
        anchors.fill: parent
        anchors.bottomMargin: face.display.showPhaseWord ? word.implicitHeight + face.height * 0.03 : 0
        text: timerState.text
        color: face.digitsColor
        opacity: timerState.paused ? 0.6 : 1
    }
    Text {
        id: word
        objectName: "displayPhaseWord"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        visible: face.display.showPhaseWord && face.display.phaseWord.length > 0
        text: face.display.phaseWord
        color: face.digitsColor
        font.pixelSize: face.wordSize
        font.weight: Font.Bold
        font.letterSpacing: face.wordSize * 0.08
        font.capitalization: Font.AllUppercase
        textFormat: Text.PlainText
    }
}
