import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Settings
import Pacelark.Theme

// How the schedule page speaks of a show's plan: how close to it still reads "On time".
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: qsTr("Plan")
    colors: viewModel.colors

    PlanOptionsViewModel { id: plan }

    SettingsTile {
        id: toleranceTile
        objectName: "onTimeToleranceTile"
        iconName: "timer"
        title: qsTr("On time within")
        description: qsTr("Seconds behind or ahead of the plan that still read \"On time\".")
        colors: section.colors
        pressable: false
        rightPadding: tolerance.width + 32
        SpinBox {
            id: tolerance
            objectName: "onTimeToleranceBox"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            from: 0
            to: 600
            stepSize: 5
            editable: true
            value: plan.toleranceSeconds
            Accessible.name: toleranceTile.title
            onValueModified: plan.toleranceSeconds = value
        }
    }
}
