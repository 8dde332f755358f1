import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Theme

// A short message at the bottom of a page, on the inverse surface, with an optional action
// ("Undo"). Shown while `shown` holds; whoever shows it decides for how long.
Rectangle {
    id: bar
    property string text
    property string actionText
    property bool shown: false
    signal actionTriggered()

    visible: shown
    implicitWidth: Math.min(560, row.implicitWidth + 2 * Metrics.spacingL)
    implicitHeight: Math.max(48, row.implicitHeight + 2 * Metrics.spacingS)
    radius: Metrics.radiusSmall
    color: AppColors.current.inverseSurface

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Metrics.spacingL
        anchors.rightMargin: Metrics.spacingS
        spacing: Metrics.spacingM
        Label {
            objectName: "snackbarText"
            text: bar.text
            color: AppColors.current.inverseOnSurface
            font.pixelSize: Metrics.textBody
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Button {
            objectName: "snackbarAction"
            visible: bar.actionText.length > 0
            text: bar.actionText
            flat: true
            // A click leaves the keyboard focus on the page.
            focusPolicy: Qt.TabFocus
            Material.foreground: AppColors.current.inversePrimary
            onClicked: bar.actionTriggered()
        }
    }
}
