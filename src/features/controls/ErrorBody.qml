import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A failure in place of content: the message on an error-coloured card, and a "Retry" button
// that emits `retry` once per press. Without a message it shows the general one.
Item {
    id: root
    objectName: "errorBody"
    property string message: "An unknown error occurred. Please check your connection or try again."
    signal retry()

    Rectangle {
        id: card
        objectName: "errorCard"
        // Room inside the 16-pixel margin of the area, and inside the card's own margin.
        readonly property real contentRoom: Math.max(0, root.width - 32 - 32)
        anchors.centerIn: parent
        width: column.width + 32
        height: column.height + 32
        radius: Metrics.radiusLarge
        color: AppColors.current.errorContainer

        Column {
            id: column
            x: 16
            y: 16
            spacing: Metrics.spacingL
            Label {
                id: messageLabel
                objectName: "errorMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, card.contentRoom)
                text: root.message
                wrapMode: Text.Wrap
                color: AppColors.current.onErrorContainer
            }
            Button {
                id: retryButton
                objectName: "retryButton"
                FocusRing { control: retryButton }
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Retry"
                font.capitalization: Font.MixedCase
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: root.retry()
                // The software renderer draws no shader effects, and the style draws a raised
                // button's background through its shadow effect: without it the background shows.
                Binding {
                    target: retryButton.background
                    property: "layer.enabled"
                    value: false
                    when: retryButton.GraphicsInfo.api === GraphicsInfo.Software
                }
            }
        }
    }
}
