import QtQuick
import QtQuick.Controls
import Pacelark

// Shows the dialogs that Dialogs opens, over the window it is placed in (once per window).
// A dialog closes when its request completes; one closed unanswered (Escape, a click
// outside) dismisses its request.
Item {
    id: host

    Component { id: inputDialog; InputDialog {} }
    Component { id: optionsDialog; OptionsDialog {} }
    Component { id: radioListDialog; RadioListDialog {} }
    Component { id: keyboardShortcutsDialog; KeyboardShortcutsDialog {} }

    Connections {
        target: Dialogs
        function onRequestOpened(request) { host.show(request) }
    }

    function componentFor(kind) {
        switch (kind) {
        case DialogRequest.Input: return inputDialog
        case DialogRequest.Options: return optionsDialog
        case DialogRequest.KeyboardShortcuts: return keyboardShortcutsDialog
        default: return radioListDialog
        }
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
