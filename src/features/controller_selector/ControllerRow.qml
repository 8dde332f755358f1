import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Controls
import Pacelark.Theme

// One remembered controller: its name (or id) over its id. A tap opens it; swiping it away
// in either direction (a horizontal drag with the mouse), or Delete, forgets it.
SwipeDelegate {
    id: row
    required property string controllerId
    required property string title
    required property string subtitle
    signal opened()
    signal dismissed()

    objectName: "controllerRow_" + controllerId
    focusPolicy: Qt.StrongFocus

    contentItem: Column {
        spacing: 2
        Label {
            objectName: "rowTitle"
            width: parent.width
            text: row.title
            font.pixelSize: 16
            elide: Text.ElideRight
        }
        Label {
            objectName: "rowSubtitle"
            width: parent.width
            visible: row.subtitle.length > 0
            text: row.subtitle
            font.pixelSize: 14
            elide: Text.ElideRight
            color: AppColors.current.onSurfaceVariant
        }
    }

    swipe.left: DeleteBackground {
        width: row.width
        height: row.height
        direction: DeleteBackground.StartToEnd
    }
    swipe.right: DeleteBackground {
        width: row.width
        height: row.height
        direction: DeleteBackground.EndToStart
    }
    swipe.onCompleted: row.dismissed()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: Rectangle {
        implicitHeight: row.Material.delegateHeight
        color: row.Material.backgroundColor
        StateLayer {
            anchors.fill: parent
            control: row
        }
    }
    Keys.onReturnPressed: row.opened()
    Keys.onEnterPressed: row.opened()
    Keys.onDeletePressed: row.dismissed()
    onClicked: row.opened()
}
