import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Share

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

    ShareViewModel { id: share }

    // Made at the first click: its items load their indicator images, and with them the image
    // format plugins, which the page does not need before that.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: AppMenu {
            parent: root
            objectName: "shareMenu"
            // Opens below the button, its right edge on the button's, so it stays in the window.
            x: root.width - width
            y: root.height
            width: 320
            AppMenuItem {
                objectName: "shareOnNetworkItem"
                text: "Share on the local network"
                checkable: true
                checked: share.enabled
                onTriggered: share.setEnabled(!share.enabled)
            }
        }
    }
}
