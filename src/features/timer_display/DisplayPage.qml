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
// bottom right (or F11) shows the page full screen; Escape leaves full screen.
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

    function setFullScreen(on) { display.setFullScreen(on) }

    DisplayViewModel {
        id: display
        objectName: "displayViewModel"
        controllerId: page.controllerId
        ownController: page.ownController
        view: page
    }

    header: AppBar {
        objectName: "displayAppBar"
        visible: page.appBar && !display.fullScreen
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
        visible: connection.reconnecting && display.status === AsyncStatus.Ready
        iconName: connection.ended ? "sync_disabled" : "sync_problem"
        text: connection.text
        colors: page.colors
    }

    Item {
        id: area
        objectName: "displayArea"
        anchors.fill: parent
        anchors.margins: 64

        AsyncSwitch {
            id: content
            anchors.fill: parent
            status: display.status
            ready: Component {
                TimerDisplay {
                    objectName: "displayTimer"
                    controller: display.record
                    showArc: true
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

        IconButton {
            objectName: "fullScreenButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            iconName: display.fullScreen ? "fullscreen_exit" : "fullscreen"
            tooltip: display.fullScreen ? "Exit full screen" : "Full screen"
            onClicked: display.toggleFullScreen()
        }
    }
}
