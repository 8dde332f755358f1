import QtQuick
import QtQuick.Controls
import Pacelark

// A text button of a dialog's action row; Enter and Return press it like Space does.
Button {
    flat: true
    // A flat highlighted button has the primary colour's text, as Material text buttons do.
    highlighted: true
    font.capitalization: Font.MixedCase
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
