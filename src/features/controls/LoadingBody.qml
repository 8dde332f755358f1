import QtQuick
import QtQuick.Controls

// Something is on its way: a thin indeterminate bar across the top, the rest left empty.
Item {
    objectName: "loadingBody"
    ProgressBar {
        objectName: "loadingBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        indeterminate: true
    }
}
