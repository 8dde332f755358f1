import QtQuick
import QtQuick.Dialogs
import Pacelark.Core
import Pacelark.ScheduleSheets

// The file dialog of a schedule's export: CSV, Excel workbook or the schedule document.
Item {
    id: exporter
    property alias sourceId: exportModel.sourceId
    property alias scheduleId: exportModel.scheduleId
    readonly property alias message: exportModel.message
    readonly property alias ready: exportModel.ready

    function open() { saveDialog.open() }

    ScheduleExportViewModel {
        id: exportModel
        objectName: "scheduleExportModel"
        onFinished: message => Dialogs.info(message, qsTr("Export schedule"))
    }
    FileDialog {
        id: saveDialog
        title: qsTr("Export the schedule")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Excel workbook (*.xlsx)"), qsTr("CSV (*.csv)"), qsTr("Schedule document (*.json)")]
        defaultSuffix: "xlsx"
        currentFile: "file:///" + exportModel.suggestedName + ".xlsx"
        onAccepted: exportModel.exportTo(selectedFile)
    }
}
