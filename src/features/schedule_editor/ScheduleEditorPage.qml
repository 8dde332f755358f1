import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Controls
import Pacelark.Core
import Pacelark.ScheduleEditor
import Pacelark.ScheduleView
import Pacelark.Theme

// Edits one schedule: its name in the app bar, its timers as rows that are moved by their
// drag handles (or Alt+Up and Alt+Down), and "+ Add Timer" (or Ctrl+Enter, Insert). Every change
// is stored at once; there is no save step. Enter goes on from a timer's duration to its name
// and from its name to the next timer, adding one after the last; Escape leaves a field.
Page {
    id: page
    objectName: "scheduleEditorPage"
    property int routeKey
    property string sourceId
    property string scheduleId
    // The schedule-name field in the app bar, once made.
    property Item nameField: null
    // Whose keys the keyboard help lists.
    readonly property string keyScope: "editor"
    readonly property bool onTop: StackView.status === StackView.Active || StackView.view === null

    // The position of the timer row that holds the keyboard focus; -1 for none.
    function focusedRow() {
        for (let item = page.Window.activeFocusItem; item && item !== page; item = item.parent) {
            if (item.objectName === "timerRow")
                return item.index
        }
        return -1
    }
    function addTimerAndFocus() {
        timerRows.focusAddedRow = true
        editorModel.addTimer()
    }
    // Moves the row in focus one place up or down; the focus moves with it.
    function moveFocusedRow(step) {
        const index = page.focusedRow()
        if (index < 0)
            return
        const gap = step < 0 ? index - 1 : index + 2
        if (gap < 0 || gap > timerRows.count)
            return
        // Leaving the fields commits them at the positions before the move, as a drag does.
        const focused = page.Window.activeFocusItem
        focusSink.forceActiveFocus()
        if (editorModel.moveTimer(index, gap))
            Qt.callLater(() => { if (focused) focused.forceActiveFocus() })
    }

    Shortcut {
        sequences: KeyboardShortcuts.sequences("addTimer")
        enabled: page.onTop
        onActivated: page.addTimerAndFocus()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("moveTimerUp")
        enabled: page.onTop
        onActivated: page.moveFocusedRow(-1)
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("moveTimerDown")
        enabled: page.onTop
        onActivated: page.moveFocusedRow(1)
    }
    // A click on a button or outside the field being typed in gives the keys back to the page.
    ClickFocusReturn { page: page }

    ScheduleEditorViewModel {
        id: editorModel
        sourceId: page.sourceId
        scheduleId: page.scheduleId
        routeKey: page.routeKey
        // Every build shows the stored name again, replacing what was typed and not committed.
        onRebuilt: {
            if (page.nameField)
                page.nameField.text = scheduleName
            if (rowDrag.dropping)
                rowDrag.clear()
        }
    }

    // The schedule's show lock: while locked, clicks and drags here change nothing.
    ShowLockViewModel {
        id: editorLock
        objectName: "editorShowLock"
        sourceId: page.sourceId
        scheduleId: page.scheduleId
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("toggleShowLock")
        enabled: page.StackView.status === StackView.Active || page.StackView.view === null
        onActivated: editorLock.toggle()
    }

    header: AppBar {
        showBack: page.StackView.index > 0
        IconButton {
            objectName: "showLockButton"
            iconName: editorLock.locked ? "lock" : "lock_open"
            tooltip: editorLock.toggleTooltip
            onClicked: editorLock.toggle()
        }
        titleItem: Component {
            ScheduleTextField {
                objectName: "scheduleNameField"
                placeholderText: "Schedule Name"
                topPadding: Metrics.spacingS
                bottomPadding: Metrics.spacingS
                boxHeight: 40
                font.pixelSize: Metrics.textSubtitle
                surroundColor: page.Material.primary
                readOnly: editorLock.locked
                TapHandler {
                    enabled: editorLock.locked
                    onTapped: editorLock.allows(ShowLockViewModel.EditorField)
                }
                Component.onCompleted: {
                    text = editorModel.scheduleName
                    page.nameField = this
                }
                // Enter keeps the name and Escape the stored one; either gives the keys back.
                onAccepted: {
                    editorModel.setScheduleName(text)
                    focusSink.forceActiveFocus()
                }
                Keys.onEscapePressed: {
                    text = editorModel.scheduleName
                    focusSink.forceActiveFocus()
                }
                onActiveFocusChanged: if (activeFocus) Qt.callLater(selectAll)
            }
        }
    }

    // The name is committed by Enter or by a click outside it, never by the Tab key.
    OutsideTapWatcher {
        target: page.nameField
        onTappedOutside: {
            editorModel.setScheduleName(page.nameField.text)
            focusSink.forceActiveFocus()
        }
    }

    // Takes the focus away from every field (which commits the timer fields).
    Item {
        id: focusSink
        objectName: "editorFocusSink"
    }

    // The row being dragged by its handle, and the gap it would drop into.
    RowDrag {
        id: rowDrag
        rowCount: timerRows.count
    }

    NoticeBanner {
        id: unsavedBanner
        objectName: "unsavedBanner"
        visible: editorModel.unsaved
        width: parent.width
        iconName: "cloud_off"
        text: "Not saved yet: the schedule cannot be read right now. Your changes are kept and will be saved once it can."
    }

    Flickable {
        id: flickable
        anchors.fill: parent
        anchors.topMargin: unsavedBanner.visible ? unsavedBanner.height : 0
        contentHeight: column.height + 16
        boundsBehavior: Flickable.StopAtBounds
        interactive: rowDrag.index < 0
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 8
            width: flickable.width

            Repeater {
                id: timerRows
                // Set by "+ Add Timer": the row it adds takes the keyboard, ready for a duration.
                property bool focusAddedRow: false
                model: editorModel.rows
                onItemAdded: (index, item) => {
                    if (focusAddedRow && index === count - 1) {
                        focusAddedRow = false
                        item.focusDuration()
                    }
                }
                ScheduleTimerRow {
                    objectName: "timerRow"
                    width: column.width
                    viewModel: editorModel
                    showLock: editorLock
                    z: index === rowDrag.index ? 1 : 0
                    // revision: the binding follows every change of the drag.
                    shift: rowDrag.revision >= 0 ? rowDrag.shiftOf(index) : 0
                    animateShift: rowDrag.animating && index !== rowDrag.index

                    onHandlePressed: sceneY => {
                        // Leaving the fields commits them at the positions before the move.
                        focusSink.forceActiveFocus()
                        rowDrag.press(index, sceneY, height)
                    }
                    onHandleMoved: sceneY => rowDrag.moveTo(index, sceneY)
                    onNextRowRequested: {
                        if (index === timerRows.count - 1)
                            page.addTimerAndFocus()
                        else
                            timerRows.itemAt(index + 1).focusDuration()
                    }
                    onFieldLeft: focusSink.forceActiveFocus()
                    onHandleReleased: {
                        if (rowDrag.release(index) && !editorModel.moveTimer(index, rowDrag.gap))
                            rowDrag.clear()
                    }
                }
            }

            ScheduleTextAction {
                objectName: "addTimerButton"
                text: "+ Add Timer"
                width: column.width
                onClicked: {
                    if (editorLock.allows(ShowLockViewModel.EditorAdd))
                        page.addTimerAndFocus()
                }
            }
            SchedulePlanSection {
                width: column.width
                editorModel: editorModel
            }
        }
    }

    Snackbar {
        objectName: "showLockHint"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Metrics.spacingL
        shown: editorLock.hintShown
        text: editorLock.hintText
    }
}
