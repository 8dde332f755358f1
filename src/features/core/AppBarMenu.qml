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
    onClicked: {
        menuLoader.active = true
        const menu = menuLoader.item
        menu.opened ? menu.close() : menu.open()
    }

    // Made at the first click: a menu's items load their indicator images, and with them the
    // image format plugins, which nothing on a page needs before that.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: Menu {
            objectName: "appBarMenu"
            parent: button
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
}
