import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// An item of an AppMenu: the app's hover and press states instead of the toolkit's ripple,
// which the software renderer draws as a grey disc in the window's corner; the item that the
// arrow keys reach is highlighted.
MenuItem {
    id: item
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: item.Material.menuItemHeight
        color: item.highlighted ? item.Material.listHighlightColor : "transparent"
        StateLayer {
            anchors.fill: parent
            control: item
        }
    }
}
