import QtQuick
import QtQuick.Controls

// The "more" button at the end of an app bar and its menu: the page's own actions, then
// "Keyboard shortcuts".
IconButton {
    id: button
    objectName: "appBarMenuButton"
    // Actions of the page, shown above the entries every menu has.
    property list<Action> actions
    iconName: "more_vert"
    tooltip: "More options"
    onClicked: {
        if (!menuLoader.item)
            menuLoader.setSource(Qt.resolvedUrl("AppBarMenuPopup.qml"), { "button": button })
        const menu = menuLoader.item
        menu.opened ? menu.close() : menu.open()
    }

    Loader { id: menuLoader }
}
