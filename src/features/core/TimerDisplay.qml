import QtQuick
import QtQuick.Controls.Material
import Pacelark

// The remaining time of a timer, scaled to fit and centred; with `showArc` inside the largest
// square that fits, ringed by its progress arc. The ring reaches TimerArcPainter.bleed (20)
// beyond the square, so leave that much room around a display with an arc.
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
    readonly property alias text: timerState.text
    readonly property alias fraction: timerState.fraction
    readonly property alias refreshing: timerState.refreshing

    implicitWidth: label.implicitWidth + 2 * label.margin
    implicitHeight: label.implicitHeight + 2 * label.margin

    TimerDisplayState { id: timerState }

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
        }

        Text {
            id: label
            objectName: "timerText"
            // The margin is laid out before scaling, so it scales with the text.
            readonly property real margin: root.showArc ? 8 : 0
            readonly property real boxWidth: implicitWidth + 2 * margin
            readonly property real boxHeight: implicitHeight + 2 * margin
            anchors.centerIn: parent
            anchors.alignWhenCentered: false
            text: timerState.text
            font: root.font
            color: root.color
            textFormat: Text.PlainText
            scale: boxWidth > 0 && boxHeight > 0 ? Math.min(area.width / boxWidth, area.height / boxHeight) : 1
        }
    }
}
