import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.ScheduleEditor
import Pacelark.ScheduleView
import Pacelark.Theme

// One timer of the editor: its duration and name fields (side by side when there is room), a
// line with its programme options, an options button, a delete button and a drag handle. The fields keep what is typed; leaving a field or
// pressing Enter commits it to this row's timer.
Item {
    id: row
    required property int index
    required property string rowKey
    required property string durationText
    required property string nameText
    // The timer's programme options in a line; empty without any.
    required property string optionsSummary
    required property ScheduleEditorViewModel viewModel
    // While it is locked, the row's clicks and drags only show its hint.
    property ShowLockViewModel showLock
    readonly property bool locked: showLock !== null && showLock.locked
    function allowed(gesture) { return showLock === null || showLock.allows(gesture) }
    // Vertical displacement while a row is being dragged.
    property real shift: 0
    property bool animateShift: false
    signal handlePressed(real sceneY)
    signal handleMoved(real sceneY)
    signal handleReleased()
    // Enter in the name field: the row after this one is wanted (a new one after the last).
    signal nextRowRequested()
    // Escape in a field: the page's keys are wanted back.
    signal fieldLeft()

    implicitHeight: card.implicitHeight + 8

    function focusDuration() { durationField.forceActiveFocus() }
    function focusName() { nameField.forceActiveFocus() }
    transform: Translate {
        y: row.shift
        Behavior on y {
            enabled: row.animateShift
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }

    Pane {
        id: card
        objectName: "timerRowCard"
        anchors.fill: parent
        anchors.leftMargin: Metrics.spacingS
        anchors.rightMargin: Metrics.spacingS
        anchors.topMargin: Metrics.spacingXs
        anchors.bottomMargin: Metrics.spacingXs
        padding: Metrics.spacingL
        background: Rectangle {
            radius: Metrics.radiusLarge
            color: AppColors.current.surfaceContainerLow
            // Lifted while it is dragged (a shadow effect, which the software renderer cannot
            // draw: there the card stays flat).
            layer.enabled: row.z > 0 && GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: ElevationEffect { elevation: 6 }
        }

        RowLayout {
            anchors.fill: parent
            spacing: Metrics.spacingL

            ColumnLayout {
                spacing: Metrics.spacingS
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                GridLayout {
                    id: fields
                    objectName: "timerFields"
                    readonly property bool sideBySide: width > 300
                    columns: sideBySide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter

                    // The duration and, while it is typed, what it will store.
                    ColumnLayout {
                        spacing: Metrics.spacingXxs
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        ScheduleTextField {
                            id: durationField
                            readOnly: row.locked
                            TapHandler {
                                enabled: row.locked
                                onTapped: row.allowed(ShowLockViewModel.EditorField)
                            }
                            objectName: "durationField"
                            text: row.durationText
                            placeholderText: "HH:MM:SS"
                            horizontalAlignment: TextInput.AlignRight
                            inputMethodHints: Qt.ImhPreferNumbers
                            surroundColor: AppColors.current.surfaceContainerLow
                            Layout.fillWidth: true
                            onTextEdited: {
                                const masked = row.viewModel.maskDuration(text)
                                if (masked !== text) {
                                    const cursor = row.viewModel.maskedCursorPosition(text, cursorPosition)
                                    text = masked
                                    cursorPosition = cursor
                                }
                                row.viewModel.keepDurationText(row.rowKey, text)
                            }
                            onAccepted: {
                                row.viewModel.commitDuration(row.rowKey, text)
                                row.focusName()
                            }
                            Keys.onEscapePressed: row.fieldLeft()
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    Qt.callLater(selectAll)
                                else
                                    row.viewModel.commitDuration(row.rowKey, text)
                            }
                        }
                        Label {
                            id: durationFeedback
                            objectName: "durationFeedback"
                            readonly property bool zero: row.viewModel.durationIsZero(durationField.text)
                            visible: text.length > 0
                            text: row.viewModel.durationFeedback(durationField.text)
                            color: zero ? AppColors.current.error : AppColors.current.onSurfaceVariant
                            font.pixelSize: Metrics.textCaption
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    ScheduleTextField {
                        id: nameField
                        readOnly: row.locked
                        TapHandler {
                            enabled: row.locked
                            onTapped: row.allowed(ShowLockViewModel.EditorField)
                        }
                        objectName: "timerNameField"
                        text: row.nameText
                        label: "Timer Name"
                        Layout.alignment: Qt.AlignTop
                        surroundColor: AppColors.current.surfaceContainerLow
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        onTextEdited: row.viewModel.keepNameText(row.rowKey, text)
                        onAccepted: {
                            row.viewModel.commitName(row.rowKey, text)
                            row.nextRowRequested()
                        }
                        Keys.onEscapePressed: row.fieldLeft()
                        onActiveFocusChanged: {
                            if (activeFocus)
                                Qt.callLater(selectAll)
                            else
                                row.viewModel.commitName(row.rowKey, text)
                        }
                    }
                }
                Label {
                    objectName: "timerOptionsSummary"
                    visible: row.optionsSummary.length > 0
                    text: row.optionsSummary
                    color: AppColors.current.onSurfaceVariant
                    font.pixelSize: Metrics.textCaption
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            IconButton {
                objectName: "timerOptionsButton"
                iconName: "tune"
                tooltip: "Timer options: warning, final, end time, at zero"
                Layout.alignment: Qt.AlignVCenter
                onClicked: {
                    if (row.allowed(ShowLockViewModel.EditorOptions))
                        optionsDialog.createObject(row, { viewModel: row.viewModel, rowKey: row.rowKey }).open()
                }
            }
            IconButton {
                objectName: "deleteTimerButton"
                iconName: "delete"
                tooltip: "Delete this timer"
                Layout.alignment: Qt.AlignVCenter
                onClicked: if (row.allowed(ShowLockViewModel.EditorRemove)) row.viewModel.removeTimer(row.rowKey)
            }
            Icon {
                objectName: "dragHandle"
                name: "drag_indicator"
                color: AppColors.current.onSurfaceVariant
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignVCenter
                Accessible.name: "Drag to move this timer"

                ToolTip.visible: handleArea.containsMouse && !handleArea.tooltipDismissed
                ToolTip.text: qsTr("Drag to move this timer (or Alt+Up, Alt+Down)")
                ToolTip.delay: 500

                MouseArea {
                    id: handleArea
                    // Hidden from a press until the pointer leaves, as on every button.
                    property bool tooltipDismissed: false
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    preventStealing: true
                    onPressed: mouse => {
                        tooltipDismissed = true
                        if (!row.allowed(ShowLockViewModel.EditorDrag)) {
                            // Not taken: no move or release follows.
                            mouse.accepted = false
                            return
                        }
                        row.handlePressed(mapToItem(null, mouse.x, mouse.y).y)
                    }
                    onContainsMouseChanged: if (!containsMouse) tooltipDismissed = false
                    onPositionChanged: mouse => row.handleMoved(mapToItem(null, mouse.x, mouse.y).y)
                    onReleased: row.handleReleased()
                    onCanceled: row.handleReleased()
                }
            }
        }
    }

    Component {
        id: optionsDialog
        TimerOptionsDialog {}
    }
}
