import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Dialogs
import Pacelark.Theme
import Pacelark.ScheduleSheets

// Import of a schedule from a spreadsheet: open a file (or drop one here) or paste what was
// copied from a spreadsheet, look at the timers it makes and the lines it cannot read, then
// import. Nothing is stored before "Import".
Dialog {
    id: dialog
    objectName: "sheetImportDialog"
    title: qsTr("Import from a spreadsheet")
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    margins: Metrics.spacingXl
    width: Math.min(640, parent ? parent.width - 2 * margins : 640)
    height: Math.min(640, parent ? parent.height - 2 * margins : 640)
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        radius: Metrics.radiusDialog
        color: AppColors.current.surfaceContainerHigh
        // A file dropped anywhere on the dialog opens as a file from the dialog would.
        DropArea {
            anchors.fill: parent
            onDropped: drop => {
                if (drop.hasUrls && drop.urls.length > 0)
                    importModel.openFile(drop.urls[0])
            }
        }
    }

    header: Label {
        text: dialog.title
        elide: Label.ElideRight
        padding: Metrics.spacingXl
        bottomPadding: 0
        font.pixelSize: Metrics.textHeadlineSmall
    }

    SheetImportViewModel {
        id: importModel
        objectName: "sheetImportModel"
        onImported: dialog.close()
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Open a programme")
        nameFilters: [qsTr("Spreadsheets (*.xlsx *.csv *.tsv *.txt *.json)"), qsTr("All files (*)")]
        onAccepted: importModel.openFile(selectedFile)
    }

    contentItem: ColumnLayout {
        spacing: Metrics.spacingM

        RowLayout {
            spacing: Metrics.spacingS
            TonalButton {
                objectName: "openFileButton"
                text: qsTr("Open file…")
                onClicked: fileDialog.open()
            }
            TonalButton {
                objectName: "pasteButton"
                text: qsTr("Paste")
                onClicked: importModel.pasteClipboard()
            }
            ComboBox {
                objectName: "sheetChoice"
                visible: importModel.sheetNames.length > 1
                model: importModel.sheetNames
                onActivated: index => importModel.chooseSheet(importModel.sheetNames[index])
            }
        }

        Label {
            Layout.fillWidth: true
            text: importModel.formsHelp
            wrapMode: Text.Wrap
            color: AppColors.current.onSurfaceVariant
            font.pixelSize: Metrics.textCaption
        }

        Label {
            objectName: "importFailure"
            Layout.fillWidth: true
            visible: text.length > 0
            text: importModel.failureText
            wrapMode: Text.Wrap
            color: AppColors.current.error
        }

        TextField {
            objectName: "importScheduleNameField"
            Layout.fillWidth: true
            visible: importModel.hasPreview
            placeholderText: qsTr("Schedule name")
            text: importModel.scheduleName
            onTextEdited: importModel.scheduleName = text
        }

        Label {
            objectName: "importNotice"
            Layout.fillWidth: true
            visible: importModel.hasPreview && text.length > 0
            text: importModel.notice
            wrapMode: Text.Wrap
            color: AppColors.current.onSurfaceVariant
        }

        ListView {
            id: lines
            objectName: "importLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: importModel.lines
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                width: lines.width
                spacing: Metrics.spacingM
                Label {
                    text: model.line
                    color: AppColors.current.onSurfaceVariant
                    Layout.preferredWidth: 32
                    horizontalAlignment: Text.AlignRight
                }
                Label {
                    visible: model.ok
                    text: model.start
                    Layout.preferredWidth: 48
                    color: AppColors.current.onSurfaceVariant
                }
                Label {
                    visible: model.ok
                    text: model.title.length > 0 ? model.title : qsTr("(untitled)")
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    visible: model.ok
                    text: model.duration
                }
                Label {
                    visible: !model.ok
                    text: model.problem
                    color: AppColors.current.error
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: DialogButtonRow {
        labels: [qsTr("Cancel"), qsTr("Import")]
        disabledLabels: importModel.canConfirm ? [] : [qsTr("Import")]
        onChosen: index => {
            if (index === 0)
                dialog.close()
            else
                importModel.confirm()
        }
    }
}
