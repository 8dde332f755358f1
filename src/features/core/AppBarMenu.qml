import QtQuick
import QtQuick.Controls
import Pacelark

// The "more" button at the end of an app bar and its menu: the page's own actions (as they are
// when the page is made), then "Keyboard shortcuts".
IconButton {
    id: button
    objectName: "appBarMenuButton"
    // Actions of the page, shown above the entries every menu has.
    property list<Action> actions
    iconName: "more_vert"
    tooltip: "More"
    onClicked: menu.opened ? menu.close() : menu.open()

    Menu {
        id: menu
        objectName: "appBarMenu"
        y: button.height
        x: button.width - width

        MenuItem {
            objectName: "keyboardShortcutsItem"
            text: "Keyboard shortcuts"
            onTriggered: Dialogs.keyboardShortcuts()
        }
        Component.onCompleted: {
            for (let i = 0; i < button.actions.length; ++i)
                insertAction(i, button.actions[i])
        }
    }
}
