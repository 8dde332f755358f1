import QtQuick
import Pacelark.Core

// The shortcuts of every page: F1 or ? shows the keyboard shortcuts (those of the page in
// focus, over this window), Ctrl+, opens the settings of the current mode above the page,
// Ctrl+Q quits (asking first when something would stop with the app). While a dialog is open
// they wait, and a text field that is typed in keeps "?" for itself.
Item {
    id: shortcuts
    // The location on top: it says whose settings Ctrl+, opens.
    property string location
    // Whether the keys' help opens over this window of its own (a window other than the main
    // one, with a DialogHost for it).
    property bool ownDialogs: false
    // The keys the help lists while the focus rests on no page in particular.
    property string keyScope

    Shortcut {
        sequences: KeyboardShortcuts.sequences("showShortcuts")
        onActivated: Dialogs.keyboardShortcuts(KeyboardShortcuts.pageScopeOf(shortcuts.Window.activeFocusItem) || shortcuts.keyScope,
                                               shortcuts.ownDialogs ? shortcuts.Window.window : null)
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("openSettings")
        onActivated: {
            const settings = Nav.settingsFor(location)
            if (settings.length > 0)
                Nav.push(settings)
        }
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("quit")
        onActivated: QuitGuard.requestQuit()
    }
}
