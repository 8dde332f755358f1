import QtQuick

// The ring around a control while it has the keyboard focus from Tab, for controls whose style
// marks it faintly or not at all (check boxes, radio buttons, sliders, tiles): the operator
// always sees what Space or Enter would press. Placed inside the control; the colour is the
// palette's highlight, as the state layer's.
Rectangle {
    id: ring
    required property Item control
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: 1
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: control.palette.highlight
    visible: control.visualFocus
    z: 100
}
