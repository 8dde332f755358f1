import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.ScheduleView
import Pacelark.Theme
import Pacelark.TimerFace

// One timer of the schedule page, in the theme of its phase (warning, overtime) in the user's
// mode: remaining time, name, reset, and play or pause. The active card is filled with the
// primary container colour. A click anywhere else on the card makes it the active timer.
ThemeScope {
    id: card
    required property int index
    required property var record
    required property string name
    required property bool hasName
    required property bool active
    required property bool running
    required property bool started
    // "ends 10:45" for a timer that ends at a time of day; else empty.
    required property string endsAt
    property ScheduleViewModel viewModel
    property ShowLockViewModel showLock
    // The schedule's plan, when it has one.
    property ShowPlanViewModel plan
    // Width of the time column, shared by every card so that names line up and stay put.
    property real timeColumnWidth: 0
    // The width this card's time needs whatever its digits and sign: the column takes the
    // widest of these.
    readonly property real timeShapeWidth: timeShape.implicitWidth
    // What a click on the card does now (or that the show is locked).
    readonly property string clickTooltip: showLock ? showLock.cardTooltip(showLock.locked, active, running,
                                                                           viewModel.activeRunning) : ""

    readonly property color contentColor: active ? colors.onPrimaryContainer : colors.onSurface
    // Controls on the active card take its text colour, so they read on the container fill.
    readonly property color controlColor: active ? colors.onPrimaryContainer : colors.onSurfaceVariant
    readonly property color resetDisabledColor: active
        ? Qt.rgba(colors.onPrimaryContainer.r, colors.onPrimaryContainer.g, colors.onPrimaryContainer.b, 100 / 255)
        : Qt.rgba(colors.onSurface.r, colors.onSurface.g, colors.onSurface.b, 0.38)

    objectName: "timerCard"
    themeState: cardModel.themeState
    implicitHeight: frame.implicitHeight + 8

    TimerCardModel {
        id: cardModel
        record: card.record
    }

    ItemDelegate {
        id: frame
        objectName: "timerCardFrame"
        anchors.fill: parent
        anchors.leftMargin: Metrics.spacingS
        anchors.rightMargin: Metrics.spacingS
        anchors.topMargin: Metrics.spacingXs
        anchors.bottomMargin: Metrics.spacingXs
        padding: Metrics.spacingL
        // A click leaves the keyboard focus on the page; Tab reaches the card.
        focusPolicy: Qt.TabFocus
        Accessible.name: card.hasName ? card.name : timerText.text
        // Keys are explicit: they act whether the show is locked or not.
        Keys.onReturnPressed: card.viewModel.select(card.index)
        Keys.onEnterPressed: card.viewModel.select(card.index)
        onClicked: if (card.showLock.allows(ShowLockViewModel.CardClick)) card.viewModel.select(card.index)
        // What a click does here, before it is made.
        ToolTip.visible: hovered && !pressed
        ToolTip.delay: 700
        ToolTip.text: card.clickTooltip

        HoverHandler { cursorShape: card.showLock.locked ? Qt.ArrowCursor : Qt.PointingHandCursor }

        background: Rectangle {
            objectName: "timerCardFill"
            radius: Metrics.radiusLarge
            color: card.active ? card.colors.primaryContainer : card.colors.surfaceContainerLow

            StateLayer {
                anchors.fill: parent
                radius: Metrics.radiusLarge
                control: frame
            }
        }

        contentItem: RowLayout {
            spacing: 0
            FontMetrics {
                id: timeMetrics
                font: timerText.font
            }
            // The time, right-aligned in a column as wide as the widest time of the list, sign
            // included, so that neither a longer time nor overtime moves the name.
            Item {
                objectName: "cardTimeColumn"
                baselineOffset: timeMetrics.ascent
                Layout.alignment: Qt.AlignBaseline
                Layout.preferredWidth: Math.max(card.timeColumnWidth, timerText.implicitWidth)
                Layout.preferredHeight: timerText.implicitHeight
                TimerDisplay {
                    id: timerText
                    objectName: "cardTime"
                    anchors.right: parent.right
                    width: implicitWidth
                    height: parent.height
                    controller: cardModel.shown
                    font: Qt.font({ pixelSize: 28, weight: Font.Normal })
                    color: card.contentColor
                }
                Text {
                    id: timeShape
                    visible: false
                    font: timerText.font
                    text: "-" + timerText.text.replace(/^-/, "").replace(/[0-9]/g, "0")
                }
            }
            Label {
                objectName: "cardName"
                text: card.hasName ? card.name : ""
                color: card.contentColor
                font.pixelSize: Metrics.textBodyLarge
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                Layout.fillWidth: true
                Layout.leftMargin: Metrics.spacingL
                Layout.rightMargin: Metrics.spacingL
                Layout.alignment: Qt.AlignBaseline
            }
            Label {
                objectName: "cardEndsAt"
                visible: card.endsAt.length > 0
                text: card.endsAt
                color: card.contentColor
                opacity: 0.8
                font.pixelSize: Metrics.textBody
                Layout.rightMargin: Metrics.spacingS
                Layout.alignment: Qt.AlignBaseline
            }
            PlanTimesLabel {
                plan: card.plan
                index: card.index
                color: card.contentColor
                font.pixelSize: Metrics.textBody
                Layout.rightMargin: Metrics.spacingS
                Layout.alignment: Qt.AlignBaseline
            }
            IconButton {
                objectName: "resetButton"
                iconName: "restart_alt"
                tooltip: "Reset this timer"
                enabled: card.started
                iconColor: card.controlColor
                disabledIconColor: card.resetDisabledColor
                Layout.alignment: Qt.AlignVCenter
                onClicked: if (card.showLock.allows(ShowLockViewModel.CardReset)) card.viewModel.reset(card.index)
            }
            IconButton {
                objectName: card.running ? "pauseButton" : "playButton"
                iconName: card.running ? "pause" : "play_arrow"
                tooltip: card.running ? "Pause this timer" : "Start this timer"
                iconColor: card.controlColor
                disabledIconColor: card.resetDisabledColor
                Layout.leftMargin: Metrics.spacingS
                Layout.alignment: Qt.AlignVCenter
                onClicked: {
                    if (!card.showLock.allows(ShowLockViewModel.CardPlayPause))
                        return
                    card.running ? card.viewModel.pause() : card.viewModel.start(card.index)
                }
            }
        }
    }
}
