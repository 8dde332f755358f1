import QtQuick
import QtQuick.Controls
import Pacelark.Core

// The menu of an app bar's "more" button. A file of its own, loaded at the first click: a menu
// declared inside the button would have its types (and their images) loaded with every page.
AppMenu {
    required property AppBarMenu button
    objectName: "appBarMenu"
    parent: button
    y: button.height
    x: button.width - width

    AppMenuItem {
        objectName: "keyboardShortcutsItem"
        text: "Keyboard shortcuts"
        onTriggered: Dialogs.keyboardShortcuts()
    }
    Component.onCompleted: {
        for (let i = 0; i < button.actions.length; ++i)
            insertAction(i, button.actions[i])
    }
}
