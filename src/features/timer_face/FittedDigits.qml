import QtQuick

// A timer's digits as large as the box allows: sized by the ink of the figures (not the line
// box), so that the digits themselves fill the height, and set in cells of one width, so that
// the text never changes width from one second to the next (tabular figures, whatever the font
// does). The size follows only the shape of the text ("00:00" or "0:00:00"), never its digits.
Item {
    id: root
    property string text
    property color color: "white"
    property string family: Qt.application.font.family
    property int weight: Font.Medium
    // Under this the figures never shrink, however little room there is.
    property real minimumPixelSize: 8

    // The digits' ink on screen, for a test or a benchmark to measure.
    readonly property real inkHeight: ink * pixelSize / probeSize

    readonly property real probeSize: 100
    // Measures of the probe's font; reading probe.height ties them to the font, as calls alone
    // would not.
    readonly property real digitCell: probe.height, Math.max(probe.advanceWidth("0"), probe.advanceWidth("1"), probe.advanceWidth("2"),
                                               probe.advanceWidth("3"), probe.advanceWidth("4"), probe.advanceWidth("5"),
                                               probe.advanceWidth("6"), probe.advanceWidth("7"), probe.advanceWidth("8"),
                                               probe.advanceWidth("9"))
    readonly property real ink: probe.height, probe.tightBoundingRect("0").height
    readonly property string shape: text.replace(/[0-9]/g, "0")
    readonly property real shapeWidth: {
        let w = 0 * digitCell
        for (let i = 0; i < shape.length; ++i)
            w += cellOf(shape.charAt(i))
        return w
    }
    readonly property real pixelSize: shapeWidth > 0 && ink > 0
        ? Math.max(minimumPixelSize, Math.floor(probeSize * Math.min(width / shapeWidth, height / ink)))
        : minimumPixelSize
    readonly property real scaleToSize: pixelSize / probeSize

    function cellOf(c) {
        return c >= "0" && c <= "9" ? digitCell : (probe.height, probe.advanceWidth(c))
    }

    FontMetrics {
        id: probe
        font.family: root.family
        font.weight: root.weight
        font.pixelSize: root.probeSize
    }
    FontMetrics {
        id: shown
        font: cells.font
    }

    Row {
        id: cells
        objectName: "fittedDigitsRow"
        readonly property font font: Qt.font({ family: root.family, weight: root.weight, pixelSize: root.pixelSize })
        anchors.horizontalCenter: parent.horizontalCenter
        // The ink's middle at the box's middle: the baseline half the ink below it.
        y: root.height / 2 + root.inkHeight / 2 - shown.ascent
        Repeater {
            // By length, so the cells are made again only when the shape grows or shrinks.
            model: root.text.length
            Text {
                required property int index
                readonly property string glyph: root.text.charAt(index)
                width: root.cellOf(glyph) * root.scaleToSize
                text: glyph
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                renderType: Text.NativeRendering
                color: root.color
                font: cells.font
            }
        }
    }
}
