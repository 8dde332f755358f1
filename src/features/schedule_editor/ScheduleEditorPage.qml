import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Controls
import Pacelark.ScheduleEditor

// Edits one schedule: its name in the app bar, its timers as rows that are moved by their
// drag handles, and "+ Add Timer". Every change is stored at once; there is no save step.
Page {
    id: page
    objectName: "scheduleEditorPage"
    property int routeKey
    property string sourceId
    property string scheduleId
    // The schedule-name field in the app bar, once made.
    property Item nameField: null

    ScheduleEditorViewModel {
        id: editorModel
        sourceId: page.sourceId
        scheduleId: page.scheduleId
        routeKey: page.routeKey
        // Every build shows the stored name again, replacing what was typed and not committed.
        onRebuilt: {
            if (page.nameField)
                page.nameField.text = scheduleName
            if (dragState.dropping)
                dragState.clear()
        }
    }

    header: AppBar {
        showBack: page.StackView.index > 0
        titleItem: Component {
            ScheduleTextField {
                objectName: "scheduleNameField"
                placeholderText: "Schedule Name"
                topPadding: 8
                bottomPadding: 8
                boxHeight: 40
                font.pixelSize: 18
                surroundColor: page.Material.primary
                Component.onCompleted: {
                    text = editorModel.scheduleName
                    page.nameField = this
                }
                onAccepted: editorModel.setScheduleName(text)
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
    QtObject {
        id: dragState
        property int index: -1
        property real startY: 0
        property real offset: 0
        property real step: 0
        property int gap: -1
        property bool dropping: false

        function clear() {
            index = -1
            offset = 0
            gap = -1
            dropping = false
        }
        function shiftOf(row) {
            if (index < 0)
                return 0
            if (row === index)
                return offset
            if (row > index && row < gap)
                return -step
            if (row < index && row >= gap)
                return step
            return 0
        }
        // The gap counted before the move: how many rows have their middle above `centre`.
        function gapAt(centre) {
            let count = 0
            for (let j = 0; j < timerRows.count; ++j) {
                const item = timerRows.itemAt(j)
                if (item.y + item.height / 2 < centre)
                    ++count
            }
            return count
        }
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
        interactive: dragState.index < 0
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
                    z: index === dragState.index ? 1 : 0
                    shift: dragState.shiftOf(index)
                    animateShift: dragState.index >= 0 && index !== dragState.index && !dragState.dropping

                    onHandlePressed: sceneY => {
                        // Leaving the fields commits them at the positions before the move.
                        focusSink.forceActiveFocus()
                        dragState.clear()
                        dragState.index = index
                        dragState.startY = sceneY
                        dragState.step = height
                        dragState.gap = index
                    }
                    onHandleMoved: sceneY => {
                        if (dragState.index !== index || dragState.dropping)
                            return
                        dragState.offset = sceneY - dragState.startY
                        dragState.gap = dragState.gapAt(y + height / 2 + dragState.offset)
                    }
                    onHandleReleased: {
                        if (dragState.index !== index || dragState.dropping)
                            return
                        // A press without a move drops nothing.
                        if (dragState.offset !== 0 && editorModel.moveTimer(index, dragState.gap))
                            dragState.dropping = true
                        else
                            dragState.clear()
                    }
                }
            }

            ScheduleTextAction {
                objectName: "addTimerButton"
                text: "+ Add Timer"
                width: column.width
                onClicked: {
                    timerRows.focusAddedRow = true
                    editorModel.addTimer()
                }
            }
        }
    }
}
