import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Core
import Pacelark.ScheduleView

// Runs one schedule: its timers as cards with their controls. While the running state loads:
// the loading page; when it fails: the error page, worded by whose schedule it is.
Page {
    id: page
    objectName: "schedulePage"
    property int routeKey
    property string sourceId
    property string scheduleId
    readonly property bool showBack: StackView.index > 0
    // Whose keys the keyboard help lists.
    readonly property string keyScope: "schedule"
    // Keys no control in focus takes work the schedule.
    focus: true
    Keys.forwardTo: [scheduleKeys]

    ScheduleViewModel {
        id: scheduleModel
        sourceId: page.sourceId
        scheduleId: page.scheduleId
    }
    StageCuesViewModel {
        id: stageCues
    }
    ShowLockViewModel {
        id: lockModel
        objectName: "showLock"
        sourceId: page.sourceId
        scheduleId: page.scheduleId
    }
    // The lock is an explicit control too: it works wherever the focus is on this page.
    Shortcut {
        sequences: KeyboardShortcuts.sequences("toggleShowLock")
        enabled: page.StackView.status === StackView.Active || page.StackView.view === null
        onActivated: lockModel.toggle()
    }
    ScheduleKeys {
        id: scheduleKeys
        viewModel: scheduleModel
        cues: stageCues
        page: page
        onMessageFocusRequested: if (content.item && content.item.focusMessage) content.item.focusMessage()
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: scheduleModel.status === AsyncStatus.Ready ? timers
                       : scheduleModel.status === AsyncStatus.Error ? failure
                       : loading
    }

    Connections {
        target: content.item
        ignoreUnknownSignals: true
        function onMessageFinished() { page.forceActiveFocus() }
    }

    Component {
        id: timers
        ScheduleTimersView {
            viewModel: scheduleModel
            cues: stageCues
            showLock: lockModel
            showBack: page.showBack
        }
    }
    Component {
        id: failure
        ErrorPage {
            showBack: page.showBack
            message: scheduleModel.errorMessage
            onRetry: scheduleModel.retry()
        }
    }
    Component {
        id: loading
        LoadingPage {
            showBack: page.showBack
        }
    }
}
