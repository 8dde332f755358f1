import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.TimerFace

// The agenda layout, for the green room and the control desk: the current slot with its
// remaining time and phase, what comes next with its expected start as far as the display
// knows it, the time of day and the message to the speaker.
Item {
    id: face
    objectName: "agendaLayout"
    property var display
    property var colors
    property color foreground: Material.foreground
    property bool flashAllowed: true
    property string clockText

    readonly property real headSize: Math.max(14, Math.min(height * 0.05, 72))
    readonly property real rowSize: Math.max(16, Math.min(height * 0.08, 120))

    TimerDisplayState {
        id: timerState
        controller: face.display.record
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: face.height * 0.03

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Now")
                color: face.foreground
                opacity: 0.7
                font.pixelSize: face.headSize
                font.capitalization: Font.AllUppercase
            }
            Label {
                objectName: "agendaClock"
                text: face.clockText
                color: face.foreground
                opacity: 0.8
                font.pixelSize: face.headSize
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: face.rowSize * 0.5
            Label {
                objectName: "displayTitle"
                Layout.fillWidth: true
                text: face.display.title.length > 0 ? face.display.title : qsTr("Current timer")
                color: face.foreground
                font.pixelSize: face.rowSize
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Label {
                objectName: "agendaTimerText"
                text: timerState.text
                color: face.foreground
                opacity: timerState.paused ? 0.55 : 1
                font.pixelSize: face.rowSize * 1.3
                font.weight: Font.Medium
                textFormat: Text.PlainText
            }
        }
        Label {
            objectName: "displayPhaseWord"
            visible: face.display.showPhaseWord && face.display.phaseWord.length > 0
            text: face.display.phaseWord
            color: face.foreground
            font.pixelSize: face.headSize
            font.weight: Font.Bold
            font.capitalization: Font.AllUppercase
            textFormat: Text.PlainText
        }
        EdgeProgress {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(4, face.height * 0.012)
            fraction: timerState.fraction
            color: face.foreground
        }
        Label {
            Layout.topMargin: face.height * 0.03
            visible: face.display.nextTitle.length > 0
            text: qsTr("Next")
            color: face.foreground
            opacity: 0.7
            font.pixelSize: face.headSize
            font.capitalization: Font.AllUppercase
        }
        RowLayout {
            Layout.fillWidth: true
            visible: face.display.nextTitle.length > 0
            Label {
                objectName: "displayNext"
                Layout.fillWidth: true
                text: face.display.nextTitle
                color: face.foreground
                opacity: 0.85
                font.pixelSize: face.rowSize * 0.8
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Label {
                objectName: "agendaNextStart"
                visible: face.display.nextStart.length > 0
                text: qsTr("expected %1").arg(face.display.nextStart)
                color: face.foreground
                opacity: 0.85
                font.pixelSize: face.rowSize * 0.6
            }
        }
        Item { Layout.fillHeight: true }
        MessageBand {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            message: face.display.message
            flash: face.display.messageFlash && face.flashAllowed
            colors: face.colors
            textSize: face.headSize * 1.2
        }
    }
}
