import QtQuick
import Pacelark.Theme

// Revealed behind a row being swiped away: error-coloured, with a bin at the edge the swipe
// uncovers first (left for start-to-end, right for end-to-start).
Rectangle {
    id: root
    objectName: "deleteBackground"
    enum Direction { StartToEnd, EndToStart }
    property int direction: DeleteBackground.StartToEnd
    readonly property bool iconAtLeft: direction === DeleteBackground.StartToEnd

    color: AppColors.current.errorContainer

    Icon {
        objectName: "deleteIcon"
        name: "delete"
        color: AppColors.current.onErrorContainer
        anchors.verticalCenter: parent.verticalCenter
        x: root.iconAtLeft ? 16 : root.width - 16 - width
    }
}
