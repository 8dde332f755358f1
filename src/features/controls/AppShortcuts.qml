import QtQuick
import Pacelark.Core

// The shortcuts of every page: F1 or ? shows the keyboard shortcuts, Ctrl+, opens the settings
// of the current mode above the page, Ctrl+Q quits. While a dialog is open they wait, and a
// text field that is typed in keeps "?" for itself.
Item {
    // The location on top: it says whose settings Ctrl+, opens.
    property string location

    Shortcut {
        sequences: ["F1", "?"]
        onActivated: Dialogs.keyboardShortcuts()
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: {
            const settings = Nav.settingsFor(location)
            if (settings.length > 0)
                Nav.push(settings)
        }
    }
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }
}
