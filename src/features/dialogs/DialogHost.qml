import QtQuick
import QtQuick.Controls
import Pacelark.Core

// Shows the dialogs that Dialogs opens, over the window it is placed in (once per window):
// those for this window, and with `main` those for no window in particular. A dialog closes
// when its request completes; one closed unanswered (Escape, a click outside) dismisses its
// request.
Item {
    id: host
    property bool main: true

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
        if (request.done || (request.window ? request.window !== host.Window.window : !host.main))
            return
        // A copy, not bindings: the request is deleted soon after it completes.
        const shown = {
            request: request,
            title: request.hasTitle ? request.title : "",
            message: request.message,
            hasMessage: request.hasMessage,
            labels: request.labels,
            currentIndex: request.currentIndex,
            initialText: request.initialText
        }
        if (request.kind === DialogRequest.KeyboardShortcuts)
            shown.shortcutScope = request.shortcutScope
        const dialog = componentFor(request.kind).createObject(host, shown)
        dialog.open()
    }
}
