import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Core
import Pacelark.Theme

// The frame of the window's modal dialogs: centred over the window, closed by Escape or a
// click outside. DialogHost creates one per request and gives it a copy of what to show, so
// the dialog keeps its looks while it fades out after the request is gone; it destroys
// itself once closed.
Dialog {
    id: dialog
    property DialogRequest request
    property string message
    property bool hasMessage: false
    property var labels: []
    property int currentIndex: -1
    property string initialText

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    margins: Metrics.spacingXl
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Between the narrowest and widest alert, and never wider than the window allows.
    width: Math.min(Math.max(implicitWidth, 280), 560, parent ? parent.width - 2 * margins : 560)

    // The raised surface of the theme; no shadow, so it looks the same on every renderer.
    readonly property color surfaceColor: AppColors.current.surfaceContainerHigh
    background: Rectangle {
        radius: Metrics.radiusDialog
        color: dialog.surfaceColor
    }
    header: Label {
        text: dialog.title
        visible: dialog.title.length > 0
        elide: Label.ElideRight
        padding: Metrics.spacingXl
        bottomPadding: 0
        font.pixelSize: Metrics.textHeadlineSmall
        wrapMode: Text.Wrap
    }

    // Completion closes the dialog, whoever answered; closing unanswered is a dismissal.
    Connections {
        target: dialog.request
        function onFinished() { dialog.close() }
    }
    onClosed: {
        if (request)
            request.dismiss()
        destroy()
    }

    // Answers the request with the choice at `index`; the request's completion closes it.
    function choose(index) {
        if (request)
            request.choose(index)
    }
}
