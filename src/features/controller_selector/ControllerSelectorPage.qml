import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.ControllerSelector
import Pacelark.Controls
import Pacelark.Theme

// The start page of display mode: the controllers this device has connected to, each opened
// by a tap and forgotten by swiping it away, and a last row to connect to a new one. On the
// embedded database a note under it says how to reach controllers on other computers.
Page {
    id: page
    objectName: "controllerSelectorPage"
    // The keyboard help lists only what works everywhere: this page has no keys of its own.
    readonly property string keyScope: "none"
    property int routeKey

    ControllerSelectorViewModel { id: selector }

    header: AppBar {
        title: "Connected Controllers"
        IconButton {
            objectName: "controllerModeButton"
            iconName: "settings_remote"
            tooltip: "Switch to controller mode"
            onClicked: selector.switchToControllerMode()
        }
        IconButton {
            objectName: "settingsButton"
            iconName: "settings"
            tooltip: "Settings"
            onClicked: selector.openSettings()
        }
    }

    ListView {
        id: list
        objectName: "controllerList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: selector.controllers
        ScrollBar.vertical: ScrollBar {}

        delegate: ControllerRow {
            width: list.width
            onOpened: selector.open(controllerId)
            onDismissed: selector.forget(controllerId)
            onDeleteAsked: selector.forget(controllerId)
        }

        footer: Column {
            width: list.width
            ItemDelegate {
                id: connectRow
                objectName: "connectRow"
                width: list.width
                focusPolicy: Qt.StrongFocus
                contentItem: Label {
                    text: "+ Connect to new controller"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Metrics.textBodyLarge
                    color: AppColors.current.primary
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: StateLayer { implicitHeight: 48; control: connectRow }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: selector.connectToNew()
            }
            LocalDatabaseNote { width: list.width }
        }
    }

    // A click on a tile or a button gives the keys back to the page: Space never presses what
    // was clicked last.
    ClickFocusReturn { page: page }
}
