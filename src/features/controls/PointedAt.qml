import QtQuick
import Pacelark.Core

// Tells whether the pointer came to its control, rather than the control to a still pointer. A
// control that slides under a resting pointer (a page returning into view) is hovered, but
// nobody pointed at it, so its tooltip waits for the pointer to move.
HoverHandler {
    // The pointer moved onto or over the control since it became hovered.
    property bool pointed: false

    onHoveredChanged: pointed = hovered && PointerMoves.moving
    onPointChanged: if (hovered && !pointed && PointerMoves.moving) pointed = true
    // Watching starts with the first control, before the pointer first moves onto one.
    Component.onCompleted: PointerMoves.moving
}
