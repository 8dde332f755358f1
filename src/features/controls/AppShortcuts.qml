import QtQuick
import Pacelark.Core

// The shortcuts of every page: F1 or ? shows the keyboard shortcuts, Ctrl+, opens the settings
// of the current mode above the page, Ctrl+Q quits (asking first when something would stop with
// the app). While a dialog is open they wait, and a text field that is typed in keeps "?" for
// itself.
Item {
    // The location on top: it says whose settings Ctrl+, opens.
    property string location

    Shortcut {
        sequences: KeyboardShortcuts.sequences("showShortcuts")
        onActivated: Dialogs.keyboardShortcuts()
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
