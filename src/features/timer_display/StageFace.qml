import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Theme
import Pacelark.TimerFace

// What the speaker sees: the timer's digits and ring, with the title of the slot above them,
// "Next: …" below, and the controller's message in a band at the bottom, fitted to two lines,
// in the theme's message colours: a band that shows on every page, warning and overtime too,
// with text that reads on it.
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
            Layout.bottomMargin: nextLabel.visible || band.visible ? ringRoom : 0
            readonly property real ringRoom: 24
            controller: face.record
            showArc: true
            showPaused: true
            color: face.foreground
        }

        Label {
            id: nextLabel
            objectName: "displayNext"
            Layout.fillWidth: true
            visible: face.nextTitle.length > 0
            text: "Next: " + face.nextTitle
            color: face.foreground
            opacity: 0.75
            font.pixelSize: face.nextSize
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }

        Rectangle {
            id: band
            objectName: "displayMessage"
            Layout.fillWidth: true
            // As tall as the message at full size, up to two lines; a longer one is set smaller.
            Layout.preferredHeight: Math.min(measure.implicitHeight, measure.twoLines) + 2 * padding
            visible: face.message.length > 0
            readonly property real padding: face.messageSize * 0.4
            // A flashing message pulses between the band's colours and their reverse, once a
            // second: enough to catch the eye, well under the rate that is unsafe to flash at.
            property bool reversed: false
            radius: Metrics.radiusLarge
            color: reversed ? face.colors.onMessageBand : face.colors.messageBand

            SequentialAnimation {
                running: band.visible && face.messageFlash && face.flashAllowed
                loops: Animation.Infinite
                onRunningChanged: if (!running) band.reversed = false
                PropertyAction { target: band; property: "reversed"; value: true }
                PauseAnimation { duration: 500 }
                PropertyAction { target: band; property: "reversed"; value: false }
                PauseAnimation { duration: 500 }
            }

            Text {
                id: measure
                readonly property real twoLines: 2 * fontMetrics.lineSpacing
                visible: false
                width: band.width - 2 * band.padding
                text: face.message
                textFormat: Text.PlainText
                font: messageText.font
                wrapMode: Text.Wrap
                FontMetrics {
                    id: fontMetrics
                    font: messageText.font
                }
            }
            Text {
                id: messageText
                objectName: "displayMessageText"
                anchors.fill: parent
                anchors.margins: band.padding
                text: face.message
                textFormat: Text.PlainText
                color: band.reversed ? face.colors.messageBand : face.colors.onMessageBand
                font.pixelSize: face.messageSize
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                fontSizeMode: Text.Fit
                minimumPixelSize: 12
                elide: Text.ElideRight
            }
        }
    }
}
