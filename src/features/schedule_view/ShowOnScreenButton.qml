import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Pacelark.Controls
import Pacelark.ScheduleView

// Opens a window that shows this device's own controller as a display does, full screen on a
// screen of the user's choice. With several screens a menu lists them (name and size) with
// another screen than this window's as the default; with one screen the window opens at once.
// While the window is open the menu moves it or closes it.
IconButton {
    id: button
    objectName: "showOnScreenButton"
    iconName: "present_to_all"
    tooltip: "Show on a screen"

    ScreenChoiceModel {
        id: choice
        windowScreen: button.Screen.name
    }

    onClicked: {
        if (choice.screens.length === 1 && !choice.open)
            choice.showOn(choice.screens[0].name)
        else
            menu.popup(button, 0, button.height)
    }

    AppMenu {
        id: menu
        objectName: "screenMenu"
        onOpened: currentIndex = choice.open ? -1 : choice.defaultIndex

        Instantiator {
            model: choice.screens
            delegate: AppMenuItem {
                objectName: "screenMenuItem"
                required property var modelData
                text: modelData.label + (modelData.name === choice.windowScreen && choice.screens.length > 1
                                         ? " (this window)" : "")
                checkable: true
                checked: choice.open && choice.chosen === modelData.name
                onTriggered: choice.showOn(modelData.name)
            }
            onObjectAdded: (index, item) => menu.insertItem(index, item)
            onObjectRemoved: (index, item) => menu.removeItem(item)
        }
        MenuSeparator { visible: choice.open }
        AppMenuItem {
            objectName: "closeSecondScreenItem"
            text: "Close the display window"
            visible: choice.open
            height: visible ? implicitHeight : 0
            onTriggered: choice.closeWindow()
        }
    }
}
