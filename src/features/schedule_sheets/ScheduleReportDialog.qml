import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Dialogs
import Pacelark.Theme
import Pacelark.ScheduleSheets

// What really happened in a schedule's runs: over/under per timer and in total, and the run
// exported as CSV or .xlsx to hand to the organisers.
Dialog {
    id: dialog
    objectName: "scheduleReportDialog"
    property alias sourceId: report.sourceId
    property alias scheduleId: report.scheduleId
    title: qsTr("Report")
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    margins: Metrics.spacingXl
    width: Math.min(640, parent ? parent.width - 2 * margins : 640)
    height: Math.min(640, parent ? parent.height - 2 * margins : 640)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: Metrics.radiusDialog
        color: AppColors.current.surfaceContainerHigh
    }
    onOpened: report.refresh()

    header: Label {
        text: dialog.title
        elide: Label.ElideRight
        padding: Metrics.spacingXl
        bottomPadding: 0
        font.pixelSize: Metrics.textHeadlineSmall
    }

    ScheduleReportViewModel {
        id: report
        objectName: "scheduleReportModel"
    }

    // A running timer's time grows while the report is open.
    Timer {
        interval: 1000
        repeat: true
        running: dialog.visible
        onTriggered: report.refresh()
    }

    FileDialog {
        id: saveDialog
        title: qsTr("Export the report")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Excel workbook (*.xlsx)"), qsTr("CSV (*.csv)")]
        defaultSuffix: "xlsx"
        onAccepted: report.exportTo(selectedFile)
    }

    contentItem: ColumnLayout {
        spacing: Metrics.spacingM

        Label {
            objectName: "noRuns"
            visible: !report.hasRuns
            Layout.fillWidth: true
            text: qsTr("No runs yet. Each start after a reset-all begins a run.")
            wrapMode: Text.Wrap
        }

        ComboBox {
            objectName: "runChoice"
            visible: report.hasRuns
            Layout.fillWidth: true
            model: report.runs
            textRole: "title"
            currentIndex: report.runIndex
            onActivated: index => report.runIndex = index
        }

        Label {
            objectName: "reportTotal"
            visible: report.hasRuns
            text: report.totalText
            font.pixelSize: Metrics.textBodyLarge
        }

        ListView {
            id: timers
            objectName: "reportTimers"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Metrics.spacingXs
            model: report.timers
            ScrollBar.vertical: ScrollBar {}
            delegate: ReportTimerRow {
                width: timers.width
                title: model.title
                planned: model.planned
                ran: model.ran
                overUnder: model.overUnder
                over: model.over
                bar: model.bar
                details: model.details
            }
        }

        Label {
            Layout.fillWidth: true
            text: report.exportMessage.length > 0 ? report.exportMessage : report.boundText
            wrapMode: Text.Wrap
            color: AppColors.current.onSurfaceVariant
            font.pixelSize: Metrics.textCaption
        }
    }

    footer: DialogButtonRow {
        labels: [qsTr("Export…"), qsTr("Close")]
        disabledLabels: report.hasRuns ? [] : [qsTr("Export…")]
        onChosen: index => {
            if (index === 0)
                saveDialog.open()
            else
                dialog.close()
        }
    }
}
