import QtQuick
import QtQuick.Controls
import Pacelark.Core

// The menu of an app bar's "more" button: the page's actions, "Keyboard shortcuts" and "Quit".
// A file of its own, loaded at the first click: a menu declared inside the button would have its
// types (and their images) loaded with every page.
AppMenu {
    id: menu
    required property AppBarMenu button
    // The page's actions now in the menu, above the entries every menu has.
    property var shownActions: []
    objectName: "appBarMenu"
    parent: button
    y: button.height
    x: button.width - width
    // A page action's item is named after its action, so that tests and the automation find it.
    delegate: AppMenuItem {
        objectName: action && action.objectName ? action.objectName + "Item" : ""
    }

    AppMenuItem {
        objectName: "keyboardShortcutsItem"
        text: "Keyboard shortcuts"
        onTriggered: Dialogs.keyboardShortcuts(KeyboardShortcuts.pageScopeOf(menu.button))
    }
    AppMenuItem {
        objectName: "quitItem"
        text: qsTr("Quit")
        onTriggered: QuitGuard.requestQuit()
    }

    // A page offers an action only while it applies (sharing only with the embedded database).
    function showPageActions() {
        for (const action of shownActions)
            takeAction(action)
        const actions = []
        for (let i = 0; i < button.actions.length; ++i) {
            insertAction(i, button.actions[i])
            actions.push(button.actions[i])
        }
        shownActions = actions
    }
    Connections {
        target: menu.button
        function onActionsChanged() { menu.showPageActions() }
    }
    Component.onCompleted: showPageActions()
}
