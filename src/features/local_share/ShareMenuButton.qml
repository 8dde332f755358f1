import QtQuick
import QtQuick.Controls
import Pacelark

// The app bar's menu of controller mode: sharing this device's controller on the local network.
// Not offered while a cloud database is in use.
IconButton {
    id: root
    objectName: "moreButton"
    visible: share.available
    iconName: "more_vert"
    tooltip: "More options"
    onClicked: {
        menuLoader.active = true
        menuLoader.item.open()
    }

    LocalShareViewModel { id: share }

    // Made at the first click: its items load their indicator images, and with them the image
    // format plugins, which the page does not need before that.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: Menu {
            parent: root
            objectName: "shareMenu"
            // Opens below the button, its right edge on the button's, so it stays in the window.
            x: root.width - width
            y: root.height
            // The raised surface of the theme, without a shadow, like the dialogs.
            background: Rectangle {
                implicitWidth: 320
                radius: 4
                color: AppColors.current.surfaceContainerHigh
            }
            MenuItem {
                objectName: "shareOnNetworkItem"
                text: "Share on the local network"
                checkable: true
                checked: share.enabled
                onTriggered: share.setEnabled(!share.enabled)
            }
        }
    }
}
