import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Theme
import Pacelark.TimerFace

// The ring layout, what the speaker sees by default: the timer's digits and ring, with the
// title of the slot above them, "Next: …" below, the phase's word when asked for, and the
// controller's message in a band at the bottom.
// Text takes the room it needs and the digits the rest, so they are never covered and always
// the largest thing on the screen. Without titles and message it is the timer alone.
Item {
    id: face
    objectName: "stageFace"
    property var record
    property string title
    property string nextTitle
    property string message
    property bool messageFlash: false
    property bool flashAllowed: true
    property var colors
    property color foreground: Material.foreground
    // The phase's word under the ring (the ring's own "Paused" says that phase already).
    property string phaseWord
    property bool showPhaseWord: false
    property string phase

    // Type sizes follow the face's height, within bounds that keep small windows readable.
    readonly property real titleSize: Math.max(18, Math.min(height * 0.07, 160))
    readonly property real nextSize: Math.max(14, Math.min(height * 0.045, 100))
    readonly property real messageSize: Math.max(16, Math.min(height * 0.06, 140))

    ColumnLayout {
        anchors.fill: parent
        spacing: face.height * 0.02

        Label {
            id: titleLabel
            objectName: "displayTitle"
            Layout.fillWidth: true
            visible: face.title.length > 0
            text: face.title
            color: face.foreground
            font.pixelSize: face.titleSize
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }

        TimerDisplay {
            objectName: "displayTimer"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: face.height * 0.4
            // The ring reaches beyond the timer's square: room for it next to the texts.
            Layout.topMargin: titleLabel.visible ? ringRoom : 0
            Layout.bottomMargin: phaseLabel.visible || nextLabel.visible || band.visible ? ringRoom : 0
            readonly property real ringRoom: 24
            controller: face.record
            showArc: true
            showPaused: true
            color: face.foreground
        }

        Label {
            id: phaseLabel
            objectName: "displayPhaseWord"
            Layout.fillWidth: true
            visible: face.showPhaseWord && face.phaseWord.length > 0 && face.phase !== "paused"
            text: face.phaseWord
            color: face.foreground
            font.pixelSize: face.titleSize
            font.weight: Font.Bold
            font.capitalization: Font.AllUppercase
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
        }

        Label {
            id: nextLabel
            objectName: "displayNext"
            Layout.fillWidth: true
            visible: face.nextTitle.length > 0
            text: qsTr("Next: %1").arg(face.nextTitle)
            color: face.foreground
            opacity: 0.75
            font.pixelSize: face.nextSize
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }

        MessageBand {
            id: band
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            message: face.message
            flash: face.messageFlash && face.flashAllowed
            colors: face.colors
            textSize: face.messageSize
        }
    }
}
