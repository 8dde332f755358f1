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
    // Which window this is, for the layout it remembers (see DisplayViewModel.windowKey).
    property string windowKey: "page"
    readonly property string layout: displayModel.layout
    themeState: displayModel.theme
    // Swapped for a moment by the controller's flash.
    property bool inverted: false
    // Flashes started since the page opened.
    property int flashes: 0
    // The venue's colours while the timer is on time (or paused); the warning and overtime
    // colours stay the phases' own, so that they still stand out.
    readonly property bool brandColours: displayModel.branded
        && (displayModel.phase === "standard" || displayModel.phase === "paused" || displayModel.phase === "")
    readonly property color shownBackground: brandColours ? displayModel.brandBackground : colors.pageBackground
    readonly property color shownForeground: brandColours ? displayModel.brandText : colors.pageForeground
    Material.background: inverted ? shownForeground : shownBackground
    Material.foreground: inverted ? shownBackground : shownForeground
    Material.accent: brandColours ? displayModel.brandAccent : colors.pageAccent
    background: Rectangle {
        color: displayModel.blackout || page.layout === "minimal" ? "black" : page.Material.background
    }

    function setFullScreen(on) { displayModel.setFullScreen(on) }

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
        target: displayModel
        function onFlashRequested() {
            page.flashes += 1
            flashPulses.restart()
        }
    }

    DisplayViewModel {
        id: displayModel
        objectName: "displayViewModel"
        controllerId: page.controllerId
        ownController: page.ownController
        windowKey: page.windowKey
        view: page
    }

    // Whose keys the keyboard help lists.
    readonly property string keyScope: "display"

    header: AppBar {
        objectName: "displayAppBar"
        visible: page.appBar && !displayModel.fullScreen && !displayModel.blackout
        showBack: page.StackView.index > 0
    }

    Shortcut {
        sequences: KeyboardShortcuts.sequences("toggleFullScreen")
        enabled: page.StackView.status === StackView.Active || page.StackView.view === null
        onActivated: displayModel.toggleFullScreen()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("leaveFullScreen")
        enabled: displayModel.fullScreen
        onActivated: displayModel.setFullScreen(false)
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
        visible: connection.reconnecting && displayModel.status === AsyncStatus.Ready && !displayModel.blackout
        iconName: connection.ended ? "sync_disabled" : "sync_problem"
        text: connection.text
        colors: page.colors
    }

    // The time of day with its seconds, when this device's display options ask for it, in the
    // top-right corner inside the margin around the ring; the other layouts place it themselves,
    // and the clock and agenda layouts always show it. It wakes only at each second's turn.
    readonly property bool clockShown: !displayModel.blackout && (layout === "clock" || layout === "agenda" ||
                                                           (displayModel.showClock && layout !== "minimal"))
    Label {
        id: clock
        objectName: "displayClock"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Metrics.spacingL
        visible: page.clockShown && page.layout === "ring"
        text: timeOfDay.text
        color: page.Material.foreground
        opacity: 0.8
        font.pixelSize: Math.max(Metrics.textBodyLarge, Math.min(page.height * 0.035, 64))
        // Also the clock of the layouts that place it themselves.
        TimeOfDayClock {
            id: timeOfDay
            running: page.clockShown
        }
    }

    DisplayPlanLine {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Metrics.spacingL
        visible: shown && !displayModel.blackout
        controllerId: page.controllerId
        ownController: page.ownController
        record: displayModel.record
        colors: page.colors
        textColor: page.Material.foreground
        textSize: Math.max(Metrics.textBodyLarge, Math.min(page.height * 0.035, 64))
    }

    Item {
        id: area
        objectName: "displayArea"
        anchors.fill: parent
        // The ring reaches beyond its square; the other layouts use the screen up to a small edge.
        anchors.margins: page.layout === "ring" ? 64 : Math.max(12, Math.min(page.width, page.height) * 0.03)
        // Room under the layout for the logo, which the ring's wide margin has already.
        anchors.bottomMargin: page.layout === "ring" || !logo.visible ? anchors.margins
                                                                        : logo.height + 2 * Metrics.spacingS
        visible: !displayModel.blackout

        AsyncSwitch {
            id: content
            anchors.fill: parent
            status: displayModel.status
            // The timer of a deleted schedule is not shown as if it still counted.
            ready: displayModel.scheduleDeleted ? deletedFace
                 : page.layout === "digits" ? digitsFace : page.layout === "clock" ? clockFace
                 : page.layout === "agenda" ? agendaFace : page.layout === "minimal" ? minimalFace : ringFace
            loading: Component {
                Item {
                    BusyIndicator {
                        objectName: "displayLoading"
                        anchors.centerIn: parent
                        running: true
                    }
                }
            }
            onRetry: displayModel.retry()
        }
    }

    Component {
        id: deletedFace
        Item {
            DeletedScheduleNotice {
                anchors.centerIn: parent
                width: parent.width
                foreground: page.Material.foreground
            }
        }
    }

    // One component per layout, all fed by the same view model.
    Component {
        id: ringFace
        StageFace {
            record: displayModel.record
            title: displayModel.title
            nextTitle: displayModel.nextTitle
            message: displayModel.message
            messageFlash: displayModel.messageFlash
            flashAllowed: !displayModel.neverFlash
            colors: page.colors
            foreground: page.Material.foreground
            phase: displayModel.phase
            phaseWord: displayModel.phaseWord
            showPhaseWord: displayModel.showPhaseWord
        }
    }
    Component {
        id: digitsFace
        DigitsLayout {
            display: displayModel
            colors: page.colors
            foreground: page.Material.foreground
            flashAllowed: !displayModel.neverFlash
            clockText: timeOfDay.text
            showClock: page.clockShown
        }
    }
    Component {
        id: clockFace
        ClockLayout {
            display: displayModel
            colors: page.colors
            foreground: page.Material.foreground
            clockText: timeOfDay.text
        }
    }
    Component {
        id: agendaFace
        AgendaLayout {
            display: displayModel
            colors: page.colors
            foreground: page.Material.foreground
            flashAllowed: !displayModel.neverFlash
            clockText: timeOfDay.text
        }
    }
    Component {
        id: minimalFace
        MinimalLayout {
            display: displayModel
            colors: page.colors
        }
    }

    // The window's layout, and for this device's own controller the one its displays open with.
    IconButton {
        id: layoutButton
        objectName: "displayMenuButton"
        anchors.right: fullScreenButton.left
        anchors.bottom: parent.bottom
        anchors.margins: Metrics.spacingS
        visible: !displayModel.blackout
        iconName: "more_vert"
        tooltip: qsTr("Layout")
        onClicked: layoutMenu.opened ? layoutMenu.close() : layoutMenu.open()

        AppMenu {
            id: layoutMenu
            objectName: "displayLayoutMenu"
            y: -height
            Repeater {
                model: displayModel.layouts
                AppMenuItem {
                    required property string modelData
                    objectName: "layoutItem_" + modelData
                    text: displayModel.layoutLabel(modelData)
                    checkable: true
                    checked: displayModel.layout === modelData
                    onTriggered: displayModel.chooseLayout(modelData)
                }
            }
            AppMenuItem {
                objectName: "layoutDefaultItem"
                visible: page.ownController
                height: visible ? implicitHeight : 0
                text: qsTr("Open every display with this layout")
                onTriggered: displayModel.setControllerDefaultLayout(displayModel.layout)
            }
        }
    }

    // The venue's logo in the bottom-left corner of the margin, where no layout puts text.
    Image {
        id: logo
        objectName: "displayLogo"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: Metrics.spacingS
        visible: displayModel.logoSource.length > 0 && !displayModel.blackout && page.layout !== "minimal"
        source: displayModel.logoSource
        height: Math.max(24, Math.min(page.height * 0.05, 72))
        width: Math.min(page.width * 0.2, height * 4)
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        sourceSize.height: 2 * height
        asynchronous: false
    }

    // In the corner of the margin around the timer, so it never covers a message.
    IconButton {
        id: fullScreenButton
        objectName: "fullScreenButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Metrics.spacingS
        visible: !displayModel.blackout
        iconName: displayModel.fullScreen ? "fullscreen_exit" : "fullscreen"
        tooltip: displayModel.fullScreen ? "Exit full screen" : "Full screen"
        onClicked: displayModel.toggleFullScreen()
    }
}
