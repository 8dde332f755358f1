import QtQuick
import QtQuick.Controls
import Pacelark.Core

// Shows the dialogs that Dialogs opens, over the window it is placed in (once per window).
// A dialog closes when its request completes; one closed unanswered (Escape, a click
// outside) dismisses its request.
Item {
    id: host

    // Each kind of dialog is loaded when it is first asked for, not at start-up.
    property var loaded: ({})

    Connections {
        target: Dialogs
        function onRequestOpened(request) { host.show(request) }
    }

    function componentFor(kind) {
        if (!host.loaded[kind]) {
            const file = kind === DialogRequest.Input ? "InputDialog.qml"
                       : kind === DialogRequest.Options ? "OptionsDialog.qml"
                       : kind === DialogRequest.KeyboardShortcuts ? "KeyboardShortcutsDialog.qml"
                       : "RadioListDialog.qml"
            host.loaded[kind] = Qt.createComponent(Qt.resolvedUrl(file))
        }
        return host.loaded[kind]
    }

    function show(request) {
        if (request.done)
            return
        // A copy, not bindings: the request is deleted soon after it completes.
        const dialog = componentFor(request.kind).createObject(host, {
            request: request,
            title: request.hasTitle ? request.title : "",
            message: request.message,
            hasMessage: request.hasMessage,
            labels: request.labels,
            currentIndex: request.currentIndex,
            initialText: request.initialText
        })
        dialog.open()
    }
}
