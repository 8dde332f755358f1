import QtQuick

// Tells whether the pointer has moved over its control since the control came under it. A
// control that slides under a still pointer (a page returning into view) is hovered, but nobody
// pointed at it, so its tooltip waits for the pointer to move.
HoverHandler {
    id: handler
    // The pointer moved while over the control.
    property bool pointed: false
    property point enteredAt

    onHoveredChanged: {
        pointed = false
        enteredAt = point.scenePosition
    }
    onPointChanged: {
        if (hovered && !pointed && (point.scenePosition.x !== enteredAt.x || point.scenePosition.y !== enteredAt.y))
            pointed = true
    }
}
