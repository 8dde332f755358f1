import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Theme

// One timer of a run: title, planned and actual time, over/under, and a bar as long as the
// over/under against the longest of the run, so the slots that ran long stand out.
Item {
    id: row
    property string title
    property string planned
    property string ran
    property string overUnder
    property bool over: false
    property real bar: 0
    property string details
    implicitHeight: layout.implicitHeight + Metrics.spacingS

    ColumnLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Metrics.spacingXxs
        RowLayout {
            spacing: Metrics.spacingM
            Label {
                text: row.title
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("%1 of %2").arg(row.ran).arg(row.planned)
                color: AppColors.current.onSurfaceVariant
            }
            Label {
                text: row.overUnder
                color: row.over ? AppColors.current.error : AppColors.current.primary
                Layout.preferredWidth: 80
                horizontalAlignment: Text.AlignRight
            }
        }
        Rectangle {
            Layout.preferredWidth: Math.max(2, row.bar * layout.width)
            Layout.preferredHeight: 6
            radius: 3
            color: row.over ? AppColors.current.error : AppColors.current.primary
        }
        Label {
            visible: row.details.length > 0
            text: row.details
            color: AppColors.current.onSurfaceVariant
            font.pixelSize: Metrics.textCaption
        }
    }
}
