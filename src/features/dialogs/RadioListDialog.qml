import QtQuick
import QtQuick.Controls
import Pacelark.Theme

// A plain dialog with one radio row per option; choosing any row, the selected one too,
// answers. Up and Down move between rows, Enter or Space chooses.
AppDialog {
    id: dialog
    objectName: "radioListDialog"
    padding: 0
    topPadding: Metrics.spacingM
    bottomPadding: Metrics.spacingM

    contentItem: ListView {
        id: list
        objectName: "radioList"
        implicitWidth: 320
        implicitHeight: contentHeight
        interactive: contentHeight > height
        clip: true
        focus: true
        keyNavigationEnabled: true
        currentIndex: Math.max(0, dialog.currentIndex)
        model: dialog.labels
        delegate: RadioDelegate {
            objectName: "radioRow_" + modelData
            width: ListView.view.width
            text: modelData
            checked: index === dialog.currentIndex
            highlighted: ListView.isCurrentItem && list.activeFocus
            focusPolicy: Qt.NoFocus
            onClicked: dialog.choose(index)
        }
        Keys.onReturnPressed: dialog.choose(currentIndex)
        Keys.onEnterPressed: dialog.choose(currentIndex)
        Keys.onSpacePressed: dialog.choose(currentIndex)
    }

}
