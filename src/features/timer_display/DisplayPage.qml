import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Controls
import Pacelark.Core
import Pacelark.Theme
import Pacelark.TimerDisplay
import Pacelark.TimerFace

// One controller's timer, large and live, in the timer's theme: the whole page (app bar,
// background, timer) changes colour as the timer nears its end and runs over. A toggle at the
// bottom right (or F11) shows the page full screen; Escape leaves full screen. The controller's
// cues show around the timer (titles, message); its flash pulses the page between its colours
// and their reverse, and its blackout turns the page black until it ends.
ThemedPage {
    id: page
    objectName: "displayPage"
    property int routeKey
    property string controllerId
    // This device's own controller instead of controllerId (the second-screen window).
    property bool ownController: false
    // A window of its own has no page to go back to, and so no app bar.
    property bool appBar: true
    themeState: display.theme
    // Swapped for a moment by the controller's flash.
    property bool inverted: false
    // Flashes started since the page opened.
    property int flashes: 0
    Material.background: inverted ? colors.pageForeground : colors.pageBackground
    Material.foreground: inverted ? colors.pageBackground : colors.pageForeground
    background: Rectangle {
        color: display.blackout ? "black" : page.Material.background
    }

    function setFullScreen(on) { display.setFullScreen(on) }

    // Three pulses, two a second: well under the three a second that is the limit for
    // flashing content.
    SequentialAnimation {
        id: flashPulses
        loops: 3
        onStopped: page.inverted = false
        PropertyAction { target: page; property: "inverted"; value: true }
        PauseAnimation { duration: 250 }
        PropertyAction { target: page; property: "inverted"; value: false }
        PauseAnimation { duration: 250 }
    }
    Connections {
        target: display
        function onFlashRequested() {
            page.flashes += 1
            flashPulses.restart()
        }
    }

    DisplayViewModel {
        id: display
        objectName: "displayViewModel"
        controllerId: page.controllerId
        ownController: page.ownController
        view: page
    }

    // Whose keys the keyboard help lists.
    readonly property string keyScope: "display"

    header: AppBar {
        objectName: "displayAppBar"
        visible: page.appBar && !display.fullScreen && !display.blackout
        showBack: page.StackView.index > 0
    }

    Shortcut {
        sequences: KeyboardShortcuts.sequences("toggleFullScreen")
        enabled: page.StackView.status === StackView.Active || page.StackView.view === null
        onActivated: display.toggleFullScreen()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("leaveFullScreen")
        enabled: display.fullScreen
        onActivated: display.setFullScreen(false)
    }

    // While the live listen is lost the timer counts on from its last record; a word in the
    // top-left corner, inside the margin around the timer, says it may be out of date, and
    // whether it comes back by itself.
    ControllerConnectionStatus {
        id: connection
        controllerId: page.controllerId
    }
    ConnectionIndicator {
        objectName: "reconnectingIndicator"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Metrics.spacingL
        visible: connection.reconnecting && display.status === AsyncStatus.Ready && !display.blackout
        iconName: connection.ended ? "sync_disabled" : "sync_problem"
        text: connection.text
        colors: page.colors
    }

    // The time of day with its seconds, when this device's display options ask for it, in the
    // top-right corner inside the margin around the timer; it wakes only at each second's turn.
    Label {
        id: clock
        objectName: "displayClock"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Metrics.spacingL
        visible: display.showClock && !display.blackout
        text: timeOfDay.text
        color: page.Material.foreground
        opacity: 0.8
        font.pixelSize: Math.max(Metrics.textBodyLarge, Math.min(page.height * 0.035, 64))
        TimeOfDayClock {
            id: timeOfDay
            running: clock.visible
        }
    }

    DisplayPlanLine {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Metrics.spacingL
        visible: shown && !display.blackout
        controllerId: page.controllerId
        ownController: page.ownController
        record: display.record
        colors: page.colors
        textColor: page.Material.foreground
        textSize: Math.max(Metrics.textBodyLarge, Math.min(page.height * 0.035, 64))
    }

    Item {
        id: area
        objectName: "displayArea"
        anchors.fill: parent
        anchors.margins: 64
        visible: !display.blackout

        AsyncSwitch {
            id: content
            anchors.fill: parent
            status: display.status
            ready: Component {
                Item {
                    StageFace {
                        anchors.fill: parent
                        visible: !display.scheduleDeleted
                        record: display.record
                        title: display.title
                        nextTitle: display.nextTitle
                        message: display.message
                        messageFlash: display.messageFlash
                        flashAllowed: !display.neverFlash
                        colors: page.colors
                        foreground: page.Material.foreground
                    }
                    // The timer of a deleted schedule is not shown as if it still counted.
                    DeletedScheduleNotice {
                        anchors.centerIn: parent
                        width: parent.width
                        visible: display.scheduleDeleted
                        foreground: page.Material.foreground
                    }
                }
            }
            loading: Component {
                Item {
                    BusyIndicator {
                        objectName: "displayLoading"
                        anchors.centerIn: parent
                        running: true
                    }
                }
            }
            onRetry: display.retry()
        }
    }

    // In the corner of the margin around the timer, so it never covers a message.
    IconButton {
        objectName: "fullScreenButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Metrics.spacingS
        visible: !display.blackout
        iconName: display.fullScreen ? "fullscreen_exit" : "fullscreen"
        tooltip: display.fullScreen ? "Exit full screen" : "Full screen"
        onClicked: display.toggleFullScreen()
    }
}
