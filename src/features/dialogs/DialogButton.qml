import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Theme

// A text button of a dialog's action row; Enter and Return press it like Space does. Hover,
// press and keyboard focus show in the app's state layer, so the button that Enter would
// press is always marked.
Button {
    id: button
    flat: true
    // A flat highlighted button has the primary colour's text, as Material text buttons do.
    highlighted: true
    font.capitalization: Font.MixedCase
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        implicitWidth: 64
        implicitHeight: 48
        StateLayer {
            anchors.centerIn: parent
            width: parent.width
            height: 40
            radius: Metrics.radiusButton
            control: button
        }
    }
}
