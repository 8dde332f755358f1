import QtQuick

// A Material icon by its ligature name ("settings", "tv", ...).
Text {
    property string name
    property real size: 24
    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: palette.windowText
}
