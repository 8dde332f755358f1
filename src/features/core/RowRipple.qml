import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The press, hover and focus feedback of a row or a card: Material's ripple where a graphics
// API draws the window. The software renderer keeps, for every ripple, an image of a circle as
// wide as the control's diagonal (4 MiB for a row 1024 px wide, 14 MiB at 1920 px), so there
// a flat highlight takes its place. Fill the control's background with it:
//
//     background: Rectangle {
//         color: "transparent"
//         RowRipple { anchors.fill: parent; control: row }
//     }
Item {
    id: feedback
    // An AbstractButton, typed as Item: with these imports the name AbstractButton does not
    // accept ItemDelegate and its kin.
    required property Item control
    property color color: control.Material.rippleColor
    property real clipRadius: 0
    // Whether hover and keyboard focus show too (pressing always does).
    property bool showsHover: true
    readonly property bool active: enabled && control.enabled
        && (control.down || control.visualFocus || (showsHover && control.hovered))

    Loader {
        anchors.fill: parent
        active: feedback.GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: Ripple {
            clip: visible
            clipRadius: feedback.clipRadius
            pressed: feedback.control.pressed
            anchor: feedback.control
            active: feedback.active
            color: feedback.color
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: feedback.GraphicsInfo.api === GraphicsInfo.Software && feedback.active
        radius: feedback.clipRadius
        color: feedback.color
    }
}
