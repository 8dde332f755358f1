import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Dialogs
import Pacelark.ScheduleList
import Pacelark.Theme

// Asks for a schedule of another controller: a name for it, then its controller id and
// schedule id. "Import" checks that the schedule exists (each press a check of its own); the
// dialog closes once one finds it, and stays open with its texts when none does.
AppDialog {
    id: dialog
    objectName: "importDialog"
    required property ScheduleListViewModel viewModel
    property int session: 0
    title: "Import a Schedule"
    width: Math.min(480, parent ? parent.width - 2 * margins : 480)

    contentItem: Flickable {
        implicitHeight: fields.implicitHeight + 8
        contentHeight: fields.implicitHeight + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: fields
            y: 8
            width: parent.width
            spacing: Metrics.spacingL
            ScheduleTextField {
                id: nameField
                objectName: "importNameField"
                label: "Name"
                // Typing can start as soon as the dialog appears.
                focus: true
                surroundColor: dialog.Material.dialogColor
                Layout.fillWidth: true
                onAccepted: controllerField.forceActiveFocus()
            }
            RowLayout {
                spacing: Metrics.spacingS
                Layout.fillWidth: true
                ScheduleTextField {
                    id: controllerField
                    objectName: "importControllerField"
                    label: "Controller ID"
                    surroundColor: dialog.Material.dialogColor
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onAccepted: scheduleField.forceActiveFocus()
                }
                Label {
                    text: ":"
                    font.pixelSize: Metrics.textBodyLarge
                }
                ScheduleTextField {
                    id: scheduleField
                    objectName: "importScheduleField"
                    label: "Schedule ID"
                    surroundColor: dialog.Material.dialogColor
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onAccepted: dialog.submit()
                }
            }
        }
    }

    footer: DialogButtonRow {
        labels: ["Cancel", "Import"]
        onChosen: index => index === 0 ? dialog.close() : dialog.submit()
    }

    Connections {
        target: dialog.viewModel
        function onImportFound(found) {
            if (found === dialog.session)
                dialog.close()
        }
    }

    function submit() {
        viewModel.tryImport(session, nameField.text, controllerField.text, scheduleField.text)
    }

    Component.onCompleted: session = viewModel.beginImport()
    // Gone for the checks as soon as it starts to close.
    onAboutToHide: if (viewModel) viewModel.endImport(session)
}
