import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Core
import Pacelark.Share
import Pacelark.Remote
import Pacelark.ScheduleList
import Pacelark.ScheduleSheets

// The home of controller mode: this device's schedules and the imported ones.
Page {
    id: page
    objectName: "scheduleListPage"
    property int routeKey
    // Whose keys the keyboard help lists.
    readonly property string keyScope: "scheduleList"
    readonly property bool onTop: StackView.status === StackView.Active || StackView.view === null

    ScheduleListViewModel { id: listModel }
    ShareViewModel { id: share }

    // Sharing this device's controller on the local network; offered only with the embedded
    // database.
    Action {
        id: shareAction
        objectName: "shareOnNetwork"
        text: "Share on the local network"
        checkable: true
        checked: share.enabled
        onTriggered: {
            share.setEnabled(checked)
            // The click toggled the box; from here it shows the share's own state again.
            checked = Qt.binding(() => share.enabled)
        }
    }

    // Remote control and the web display, offered with any database.
    RemoteControlViewModel { id: remote }
    Action {
        id: remoteAction
        objectName: "remoteControlAction"
        text: "Remote control and web display"
        checkable: true
        checked: remote.enabled
        onTriggered: {
            remote.setEnabled(checked)
            checked = Qt.binding(() => remote.enabled)
        }
    }

    // A schedule from a spreadsheet file or a paste.
    Action {
        id: sheetImportAction
        objectName: "sheetImportAction"
        text: qsTr("Import from a spreadsheet…")
        onTriggered: sheetImport.open()
    }
    SheetImportDialog { id: sheetImport }

    header: AppBar {
        title: "Schedules"
        IconButton {
            objectName: "displayModeButton"
            iconName: "tv"
            tooltip: "Switch to display mode"
            onClicked: Nav.go(Nav.displayMode)
        }
        IconButton {
            objectName: "settingsButton"
            iconName: "settings"
            tooltip: "Settings"
            onClicked: Nav.go(Nav.controllerSettings)
        }
        menuActions: share.available ? [sheetImportAction, shareAction, remoteAction] : [sheetImportAction, remoteAction]
    }

    ScheduleListView {
        id: listView
        anchors.fill: parent
        viewModel: listModel
    }

    Shortcut {
        sequences: KeyboardShortcuts.sequences("newSchedule")
        enabled: page.onTop && listModel.status === AsyncStatus.Ready
        onActivated: listModel.newSchedule()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("importSchedule")
        enabled: page.onTop && listModel.status === AsyncStatus.Ready && listModel.importsReadable
        onActivated: listView.openImportDialog()
    }
    ClickFocusReturn { page: page }
}
