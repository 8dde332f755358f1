import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Dialogs
import Pacelark.Theme

// Shown instead of the app when it cannot start: what failed in plain words, the file
// concerned, and what can be done about it. Closing it ends the app.
ThemedWindow {
    id: window
    objectName: "startupErrorWindow"
    required property QtObject failure
    width: 600
    height: Math.max(280, content.implicitHeight + actions.implicitHeight + 64)
    minimumWidth: 360
    minimumHeight: 240
    visible: true
    title: "Pacelark"

    onClosing: window.failure.quit()

    ColumnLayout {
        id: content
        x: 32
        y: 32
        width: parent.width - 64
        spacing: Metrics.spacingL

        RowLayout {
            spacing: Metrics.spacingM
            Layout.fillWidth: true
            Icon {
                name: "error_outline"
                size: 32
                color: AppColors.current.error
                Layout.alignment: Qt.AlignTop
            }
            Label {
                objectName: "startupErrorHeadline"
                text: window.failure.headline
                font.pixelSize: Metrics.textTitle
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
            }
        }
        Label {
            objectName: "startupErrorDetail"
            text: window.failure.detail
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        // The file on a line of its own, selectable so that it can be copied.
        Rectangle {
            visible: window.failure.file.length > 0
            color: AppColors.current.surfaceContainerHighest
            radius: Metrics.radiusMedium
            implicitHeight: fileText.implicitHeight + 24
            Layout.fillWidth: true
            TextEdit {
                id: fileText
                objectName: "startupErrorFile"
                x: 12
                y: 12
                width: parent.width - 24
                text: window.failure.file
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: "monospace"
                color: AppColors.current.onSurface
                selectionColor: AppColors.current.primary
                selectedTextColor: AppColors.current.onPrimary
            }
        }
        Label {
            objectName: "startupErrorMoveAsideProblem"
            visible: text.length > 0
            text: window.failure.moveAsideProblem
            color: AppColors.current.error
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    // Text buttons in the primary colour, as the app's dialogs have them.
    RowLayout {
        id: actions
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Metrics.spacingXl
        spacing: Metrics.spacingS
        DialogButton {
            objectName: "startupErrorQuit"
            text: "Quit"
            onClicked: window.failure.quit()
        }
        DialogButton {
            objectName: "startupErrorMoveAside"
            visible: window.failure.canMoveAside
            text: "Move aside and start fresh"
            onClicked: window.failure.moveAside()
        }
    }
}
