import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Core
import Pacelark.ScheduleList
import Pacelark.Theme

// The schedule list's body: own schedules by name, "+ New Schedule", a divider, the imported
// schedules under "Imported" when there are any, and "+ Import Schedule". While the
// controller id or the list loads: a centred progress circle; when either fails: the error.
Item {
    id: view
    objectName: "scheduleListView"
    required property ScheduleListViewModel viewModel

    AsyncSwitch {
        anchors.fill: parent
        status: view.viewModel.status
        loading: Component {
            Item {
                BusyIndicator {
                    objectName: "scheduleListProgress"
                    anchors.centerIn: parent
                    running: true
                }
            }
        }
        error: Component {
            ErrorBody {
                message: "There was an error loading your schedules. This could be a connection issue.\nPlease try again."
                onRetry: view.viewModel.retry()
            }
        }
        ready: Component {
            Flickable {
                id: flickable
                contentHeight: rows.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: rows
                    width: flickable.width
                    spacing: 0

                    Repeater {
                        model: view.viewModel.ownSchedules
                        ScheduleRow {
                            required property int index
                            id: ownRow
                            objectName: "ownScheduleRow"
                            Layout.fillWidth: true
                            copyTooltip: "Create a copy of this schedule"
                            onOpened: view.viewModel.openOwn(index)
                            onCopied: view.viewModel.copyOwn(index)
                            onDismissed: view.viewModel.deleteOwn(index)
                            deleteKeyDismisses: false
                            Keys.onPressed: event => {
                                switch (KeyboardShortcuts.commandFor("scheduleList", event.key, event.modifiers, event.text)) {
                                case "editSchedule": view.viewModel.editOwn(index); break
                                case "copySchedule": view.viewModel.copyOwn(index); break
                                case "deleteSchedule": view.viewModel.askDelete(index); break
                                default: return
                                }
                                event.accepted = true
                            }
                            onDeleteAsked: view.viewModel.askDelete(index)
                            Connections {
                                target: view.viewModel
                                function onChanged() { ownRow.reset() }
                            }
                        }
                    }
                    ScheduleTextAction {
                        objectName: "newScheduleButton"
                        text: "+ New Schedule"
                        Layout.fillWidth: true
                        onClicked: view.viewModel.newSchedule()
                    }
                    Rectangle {
                        objectName: "scheduleListDivider"
                        color: AppColors.current.divider
                        implicitHeight: 1
                        Layout.fillWidth: true
                        Layout.topMargin: Metrics.spacingS
                        Layout.bottomMargin: Metrics.spacingS
                    }
                    Label {
                        objectName: "importedHeading"
                        visible: view.viewModel.hasImports || !view.viewModel.importsReadable
                        text: "Imported"
                        font.pixelSize: Metrics.textBodyLarge
                        font.weight: Font.Medium
                        font.letterSpacing: 0.15
                        leftPadding: Metrics.spacingL
                        rightPadding: Metrics.spacingL
                        topPadding: Metrics.spacingS
                        bottomPadding: Metrics.spacingS
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "importsUnreadable"
                        visible: !view.viewModel.importsReadable
                        text: "Your imported schedules could not be read."
                        color: AppColors.current.error
                        wrapMode: Text.Wrap
                        leftPadding: Metrics.spacingL
                        rightPadding: Metrics.spacingL
                        bottomPadding: Metrics.spacingS
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: view.viewModel.importedSchedules
                        ScheduleRow {
                            required property int index
                            id: importedRow
                            objectName: "importedScheduleRow"
                            Layout.fillWidth: true
                            copyTooltip: "Create a local copy of this schedule"
                            onOpened: view.viewModel.openImported(index)
                            onCopied: view.viewModel.copyImported(index)
                            deleteText: qsTr("Remove…")
                            onDismissed: view.viewModel.removeImported(index)
                            deleteKeyDismisses: false
                            Keys.onPressed: event => {
                                switch (KeyboardShortcuts.commandFor("scheduleList", event.key, event.modifiers, event.text)) {
                                case "copySchedule": view.viewModel.copyImported(index); break
                                case "deleteSchedule": view.viewModel.askRemoveImported(index); break
                                default: return
                                }
                                event.accepted = true
                            }
                            onDeleteAsked: view.viewModel.askRemoveImported(index)
                            Connections {
                                target: view.viewModel
                                function onChanged() { importedRow.reset() }
                            }
                        }
                    }
                    ScheduleTextAction {
                        objectName: "importScheduleButton"
                        visible: view.viewModel.importsReadable
                        text: "+ Import Schedule"
                        Layout.fillWidth: true
                        onClicked: view.openImportDialog()
                    }
                }
            }
        }
    }

    // A removal can be taken back for a few seconds; the view model keeps the time.
    Snackbar {
        objectName: "undoSnackbar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Metrics.spacingL
        width: Math.min(implicitWidth, parent.width - 2 * Metrics.spacingL)
        shown: view.viewModel.removalWaiting
        text: view.viewModel.removalText
        actionText: qsTr("Undo")
        onActionTriggered: view.viewModel.undoRemoval()
    }

    Component {
        id: importDialog
        ScheduleImportDialog {}
    }

    function openImportDialog() {
        importDialog.createObject(view, { viewModel: view.viewModel }).open()
    }
}
