import QtQuick
import Pacelark.Theme

// The controller's message to the speaker in a band, fitted to two lines, in the theme's
// message colours: a band that shows on every page, warning and overtime too, with text that
// reads on it. As tall as the message at full size, up to two lines; a longer one is set
// smaller. Hidden without a message.
Rectangle {
    id: band
    objectName: "displayMessage"
    property string message
    property bool flash: false
    property var colors
    property real textSize: 24
    implicitHeight: Math.min(measure.implicitHeight, measure.twoLines) + 2 * padding
    visible: message.length > 0
    readonly property real padding: textSize * 0.4
    // A flashing message pulses between the band's colours and their reverse, once a second:
    // enough to catch the eye, well under the rate that is unsafe to flash at.
    property bool reversed: false
    radius: Metrics.radiusLarge
    color: reversed ? colors.onMessageBand : colors.messageBand

    SequentialAnimation {
        running: band.visible && band.flash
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
        text: band.message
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
        text: band.message
        textFormat: Text.PlainText
        color: band.reversed ? band.colors.messageBand : band.colors.onMessageBand
        font.pixelSize: band.textSize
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
