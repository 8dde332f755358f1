import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Theme

// Shown where the timer was when the controller deleted the schedule it came from: calm words,
// no digits, until the controller starts another timer.
ColumnLayout {
    id: notice
    objectName: "deletedScheduleNotice"
    property color foreground
    spacing: Metrics.spacingM

    Label {
        objectName: "deletedScheduleTitle"
        text: qsTr("This schedule was deleted")
        color: notice.foreground
        font.pixelSize: 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        text: qsTr("The next timer the controller starts shows here.")
        color: notice.foreground
        opacity: 0.7
        font.pixelSize: Metrics.textBodyLarge
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
