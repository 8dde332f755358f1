import QtQuick
import QtQuick.Controls.Material
import Pacelark.TimerFace

// The remaining time of a timer, scaled to fit and centred; with `showArc` inside the largest
// square that fits, ringed by its progress arc. The ring reaches TimerArcPainter.bleed (20)
// beyond the square, so leave that much room around a display with an arc. With `showPaused` a
// paused timer looks paused: digits and ring dimmed, and the word "Paused" under the digits, so
// that nobody reads a still clock as a running one. The look is two property changes (an
// opacity and a visible word), no animation: it costs nothing while the timer stands still.
Item {
    id: root
    // The record to show (a timerRecord from a view model).
    property alias controller: timerState.controller
    property bool showArc: false
    // Style of the remaining-time text; the default is the theme's large headline.
    property font font: Qt.font({ pixelSize: 32, weight: Font.Normal })
    property color color: Material.foreground
    property color ringColor: Material.accent
    property alias skipInvisibleChanges: arc.skipInvisibleChanges
    property bool showPaused: false
    readonly property bool pausedLook: showPaused && timerState.paused
    // How much of their colour dimmed digits keep: plainly dimmer, yet 3:1 or more on every
    // theme's page, as large text needs.
    readonly property real pausedOpacity: 0.55
    readonly property alias text: timerState.text
    readonly property alias fraction: timerState.fraction
    readonly property alias refreshing: timerState.refreshing

    implicitWidth: measure.implicitWidth + 2 * label.margin
    implicitHeight: measure.implicitHeight + 2 * label.margin

    TimerDisplayState {
        id: timerState
        // Refreshed when the ring's end has moved a device pixel, or else each second.
        fractionStep: root.showArc ? arc.fractionStep : 0
    }

    Item {
        id: area
        objectName: "timerArea"
        readonly property real side: Math.min(root.width, root.height)
        width: root.showArc ? side : root.width
        height: root.showArc ? side : root.height
        anchors.centerIn: parent
        anchors.alignWhenCentered: false

        TimerArcPainter {
            id: arc
            objectName: "timerArc"
            visible: root.showArc
            anchors.fill: parent
            anchors.margins: -bleed
            fraction: timerState.fraction
            color: root.ringColor
            opacity: root.pausedLook ? root.pausedOpacity : 1
        }

        // The text at the given style, only to measure it.
        Text {
            id: measure
            objectName: "timerTextMeasure"
            visible: false
            text: timerState.text
            font: root.font
            textFormat: Text.PlainText
        }

        // The shown text is laid out and rasterised at the fitted size rather than magnified,
        // so glyphs stay sharp and whole at any size; the small rest is made up by scaling.
        Text {
            id: label
            objectName: "timerText"
            // The margin is part of the box before fitting, so it grows with the text.
            readonly property real margin: root.showArc ? 8 : 0
            readonly property real fit: measure.implicitWidth > 0 && measure.implicitHeight > 0
                ? Math.min(area.width / (measure.implicitWidth + 2 * margin),
                           area.height / (measure.implicitHeight + 2 * margin))
                : 1
            readonly property real growth: font.pixelSize / Math.max(1, measure.fontInfo.pixelSize)
            readonly property real scaledMargin: margin * growth
            anchors.centerIn: parent
            anchors.alignWhenCentered: false
            text: timerState.text
            textFormat: Text.PlainText
            renderType: Text.NativeRendering
            color: root.color
            opacity: root.pausedLook ? root.pausedOpacity : 1
            font: Qt.font({
                family: root.font.family,
                weight: root.font.weight,
                italic: root.font.italic,
                letterSpacing: root.font.letterSpacing * fit,
                pixelSize: Math.max(1, Math.floor(measure.fontInfo.pixelSize * fit))
            })
            scale: implicitWidth > 0 && implicitHeight > 0
                ? Math.min(area.width / (implicitWidth + 2 * scaledMargin),
                           area.height / (implicitHeight + 2 * scaledMargin))
                : 1
        }

        // Under the digits, inside the ring: as large as the room there allows.
        Text {
            id: pausedWord
            objectName: "timerPausedWord"
            readonly property real digitsHeight: label.implicitHeight * label.scale
            readonly property real room: (area.height - digitsHeight) / 2
            readonly property real size: Math.max(8, Math.min(room * 0.5, area.width * 0.09))
            visible: root.pausedLook
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.verticalCenter
            anchors.topMargin: digitsHeight / 2 + room * 0.1
            text: qsTr("Paused")
            textFormat: Text.PlainText
            color: root.color
            font.pixelSize: size
            font.weight: Font.Medium
            font.letterSpacing: size * 0.05
        }
    }
}
