import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.TimerFace

// The digits layout, for the back of the room: the remaining time as large as the screen
// allows, the progress as a thin bar along the bottom edge, the slot's title and the time of
// day small along the top edge, "Next: …" small along the bottom, the phase's word under the
// digits, and the message in a band of at most two lines above the bar.
Item {
    id: face
    objectName: "digitsLayout"
    property var display
    property var colors
    property color foreground: Material.foreground
    property bool flashAllowed: true
    property string clockText
    property bool showClock: false

    readonly property real edgeSize: Math.max(14, Math.min(height * 0.045, 72))
    readonly property real wordSize: Math.max(14, Math.min(height * 0.06, 96))
    readonly property real gap: height * 0.015

    TimerDisplayState {
        id: timerState
        controller: face.display.record
        // The bar moves a pixel at a time, never faster than it shows.
        fractionStep: bar.width > 0 ? 1 / bar.width : 0
    }

    Label {
        id: titleLabel
        objectName: "displayTitle"
        anchors.left: parent.left
        anchors.right: clockLabel.visible ? clockLabel.left : parent.right
        anchors.rightMargin: clockLabel.visible ? face.gap * 2 : 0
        anchors.top: parent.top
        visible: face.display.title.length > 0
        text: face.display.title
        color: face.foreground
        font.pixelSize: face.edgeSize
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
    Label {
        id: clockLabel
        objectName: "digitsClock"
        anchors.right: parent.right
        anchors.top: parent.top
        visible: face.showClock
        text: face.clockText
        color: face.foreground
        opacity: 0.8
        font.pixelSize: face.edgeSize
    }
    readonly property real topRoom: titleLabel.visible || clockLabel.visible ? titleLabel.implicitHeight + gap : 0

    FittedDigits {
        id: digits
        objectName: "displayDigits"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: face.topRoom
        anchors.bottom: phaseLabel.top
        anchors.bottomMargin: face.gap
        text: timerState.text
        color: face.foreground
        opacity: timerState.paused ? 0.55 : 1
    }

    Label {
        id: phaseLabel
        objectName: "displayPhaseWord"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: band.visible ? band.top : nextLabel.top
        anchors.bottomMargin: face.gap
        // Keeps its room while hidden, so the digits do not jump when the word comes and goes.
        height: face.display.showPhaseWord ? implicitHeight : 0
        visible: face.display.showPhaseWord && face.display.phaseWord.length > 0
        text: face.display.phaseWord
        color: face.foreground
        font.pixelSize: face.wordSize
        font.weight: Font.Bold
        font.letterSpacing: face.wordSize * 0.08
        font.capitalization: Font.AllUppercase
        textFormat: Text.PlainText
    }

    MessageBand {
        id: band
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: nextLabel.top
        anchors.bottomMargin: face.gap
        height: implicitHeight
        message: face.display.message
        flash: face.display.messageFlash && face.flashAllowed
        colors: face.colors
        textSize: face.edgeSize * 1.2
    }

    Label {
        id: nextLabel
        objectName: "displayNext"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        anchors.bottomMargin: text.length > 0 ? face.gap : 0
        height: text.length > 0 ? Math.ceil(face.edgeSize * 1.4) : 0
        text: face.display.nextTitle.length > 0 ? qsTr("Next: %1").arg(face.display.nextTitle) : ""
        color: face.foreground
        opacity: 0.75
        font.pixelSize: face.edgeSize
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }

    EdgeProgress {
        id: bar
        objectName: "digitsProgress"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(4, face.height * 0.012)
        fraction: timerState.fraction
        color: face.foreground
        opacity: timerState.paused ? 0.55 : 1
    }
}
