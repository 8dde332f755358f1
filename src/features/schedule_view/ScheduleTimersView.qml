import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Core
import Pacelark.Share
import Pacelark.Remote
import Pacelark.ScheduleView
import Pacelark.ScheduleSheets
import Pacelark.Theme

// The loaded schedule: its name in the app bar with reset-all and (for this device's own
// schedules) edit and the second-screen action, then one card per timer and this device's
// controller id, and below them what the operator sends the stage.
Page {
    id: view
    objectName: "scheduleTimersView"
    required property ScheduleViewModel viewModel
    required property StageCuesViewModel cues
    required property ShowLockViewModel showLock
    property bool showBack: false

    function focusMessage() { stage.focusMessage() }
    signal messageFinished()

    header: AppBar {
        objectName: "scheduleAppBar"
        title: view.viewModel.title
        showBack: view.showBack
        IconButton {
            objectName: "showLockButton"
            iconName: view.showLock.locked ? "lock" : "lock_open"
            tooltip: view.showLock.toggleTooltip
            checkable: true
            checked: view.showLock.locked
            onClicked: {
                view.showLock.toggle()
                checked = Qt.binding(() => view.showLock.locked)
            }
        }
        IconButton {
            objectName: "resetAllButton"
            iconName: "restore"
            tooltip: "Reset all timers"
            enabled: view.viewModel.anyStarted
            onClicked: if (view.showLock.allows(ShowLockViewModel.ResetAll)) view.viewModel.resetAll()
        }
        IconButton {
            objectName: "editButton"
            visible: view.viewModel.isOwn
            iconName: "edit"
            tooltip: "Edit this schedule"
            onClicked: view.viewModel.edit()
        }
        ShowOnScreenButton {}
        menuActions: [reportAction, exportAction]
    }
    // What really happened in this schedule's runs.
    Action {
        id: reportAction
        objectName: "reportAction"
        text: qsTr("Report")
        onTriggered: report.open()
    }
    Action {
        id: exportAction
        objectName: "exportScheduleAction"
        text: qsTr("Export schedule…")
        enabled: exporter.ready
        onTriggered: exporter.open()
    }
    ScheduleExporter {
        id: exporter
        sourceId: view.viewModel.sourceId
        scheduleId: view.viewModel.scheduleId
    }
    ScheduleReportDialog {
        id: report
        sourceId: view.viewModel.sourceId
        scheduleId: view.viewModel.scheduleId
    }

    ShowPlanBar {
        id: planBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        sourceId: view.viewModel.sourceId
        scheduleId: view.viewModel.scheduleId
    }

    ListView {
        id: list
        objectName: "timerCards"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: planBar.bottom
        anchors.bottom: stage.top
        topMargin: Metrics.spacingS
        // Room to scroll the last card clear of the unsaved-writes notice.
        bottomMargin: 8 + (unsaved.visible ? unsaved.height + 16 : 0)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: view.viewModel.cards
        ScrollBar.vertical: ScrollBar {}
        // Up and Down are the page's (the previous or next timer), not the list's own.
        keyNavigationEnabled: false
        // The active timer stays in view however it changes: by key, at zero, or by remote
        // control.
        readonly property int activeIndex: view.viewModel.activeIndex
        function showActive() {
            if (activeIndex >= 0 && activeIndex < count)
                positionViewAtIndex(activeIndex, ListView.Contain)
        }
        onActiveIndexChanged: Qt.callLater(showActive)
        onCountChanged: Qt.callLater(showActive)
        // Only ever widens while the page is open, so names never move back and forth.
        property real timeColumnWidth: 0
        delegate: ScheduleTimerCard {
            width: list.width
            viewModel: view.viewModel
            showLock: view.showLock
            plan: planBar.viewModel
            timeColumnWidth: list.timeColumnWidth
            onTimeShapeWidthChanged: list.timeColumnWidth = Math.max(list.timeColumnWidth, timeShapeWidth)
            Component.onCompleted: list.timeColumnWidth = Math.max(list.timeColumnWidth, timeShapeWidth)
        }
        footer: Column {
            width: list.width
            visible: view.viewModel.ownId.length > 0
            height: visible ? implicitHeight : 0
            Label {
                objectName: "controllerIdRow"
                width: parent.width
                padding: Metrics.spacingL
                bottomPadding: Metrics.spacingXs
                horizontalAlignment: Text.AlignHCenter
                text: "Controller ID: " + view.viewModel.ownId
            }
            ShareLine {
                width: parent.width
                leftPadding: Metrics.spacingL
                rightPadding: Metrics.spacingL
                bottomPadding: Metrics.spacingL
            }
            RemoteLine {
                width: parent.width
                leftPadding: Metrics.spacingL
                rightPadding: Metrics.spacingL
                bottomPadding: Metrics.spacingL
            }
        }
    }

    // Below the cards, and after them in reading order (Tab reaches it last).
    StageControls {
        id: stage
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        viewModel: view.viewModel
        cues: view.cues
        onMessageFinished: view.messageFinished()
    }

    // What a click or drag that the lock refused would have done, it says instead.
    Snackbar {
        objectName: "showLockHint"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: stage.top
        anchors.bottomMargin: Metrics.spacingL
        z: 1
        shown: view.showLock.hintShown
        text: view.showLock.hintText
    }

    // This device's writes (its running timer, its schedules) that have not reached the cloud.
    PendingWritesStatus {
        id: pendingWrites
    }
    ConnectionIndicator {
        id: unsaved
        objectName: "notSavedIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: stage.top
        anchors.bottomMargin: Metrics.spacingL
        visible: pendingWrites.pending
        iconName: "cloud_off"
        text: "Not saved to the cloud yet"
    }
}
