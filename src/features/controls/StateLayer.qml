import QtQuick
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T

// The hover, focus and pressed states of a control, in the theme's primary colour: a layer of
// 8 % while the pointer is over it and 12 % while it is pressed or has keyboard focus, the
// press ripple where a graphics API draws the window, and a ring around it while it has
// keyboard focus. The software renderer keeps, for every ripple, an image of a circle as wide
// as the control's diagonal (4 MiB for a row 1024 px wide, 14 MiB at 1920 px), so there the
// layer alone shows the press. The colour is the palette's
// highlight, which the window and every theme scope bind to their primary colour, so it
// follows the theme of wherever the control stands.
Item {
    id: layer
    required property T.AbstractButton control
    property real radius: 0
    readonly property color tint: control.palette.highlight

    Rectangle {
        objectName: "stateLayer"
        anchors.fill: parent
        radius: layer.radius
        color: layer.tint
        opacity: layer.control.pressed || layer.control.visualFocus ? 0.12 : layer.control.hovered ? 0.08 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    Loader {
        anchors.fill: parent
        // Not before the control stands in a window whose renderer is known (a menu's items
        // are made before the menu opens).
        active: layer.GraphicsInfo.api !== GraphicsInfo.Software && layer.GraphicsInfo.api !== GraphicsInfo.Unknown
        sourceComponent: Ripple {
            clipRadius: layer.radius
            pressed: layer.control.pressed
            anchor: layer.control
            active: layer.control.down
            color: Qt.rgba(layer.tint.r, layer.tint.g, layer.tint.b, 0.12)
        }
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        radius: layer.radius
        color: "transparent"
        visible: layer.control.visualFocus
        border.width: 2
        border.color: layer.tint
    }
}
