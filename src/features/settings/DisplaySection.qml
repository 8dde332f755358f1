import QtQuick
import QtQuick.Controls
import Pacelark.Settings

// How this device shows a controller's timer: flashing allowed or not, a clock, a chime, the
// plan; and how close to the plan still reads "On time", here and on the schedule page.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: "Display"
    colors: viewModel.colors

    DisplayOptionsViewModel { id: options }

    SettingsSwitchTile {
        objectName: "neverFlashTile"
        iconName: "flash_off"
        title: "Never flash"
        description: "This computer's displays ignore the controller's flash."
        colors: section.colors
        on: options.neverFlash
        onSwitched: on => options.neverFlash = on
    }
    SettingsSwitchTile {
        objectName: "showClockTile"
        iconName: "schedule"
        title: "Show the time of day"
        description: "A clock in the corner of this computer's displays."
        colors: section.colors
        on: options.showClock
        onSwitched: on => options.showClock = on
    }
    SettingsSwitchTile {
        objectName: "phaseWordsTile"
        iconName: "text_fields"
        title: qsTr("Name the phase in words")
        description: qsTr("On time, Wrap up, Final, Overtime or Paused on every layout, not by colour alone. The digits and minimal layouts always show them.")
        colors: section.colors
        on: options.phaseWordsEverywhere
        onSwitched: on => options.phaseWordsEverywhere = on
    }
    SettingsSwitchTile {
        objectName: "displayChimeTile"
        iconName: "notifications"
        title: "Chime on this display"
        description: "At the wrap-up and at zero, at the volume set under Sound."
        colors: section.colors
        on: options.chime
        onSwitched: on => options.chime = on
    }
    SettingsSwitchTile {
        objectName: "displayPlanTile"
        iconName: "event_note"
        title: qsTr("Show the plan")
        description: qsTr("How far the show is behind or ahead of its plan, and when it will end.")
        colors: section.colors
        on: options.showPlan
        onSwitched: on => options.showPlan = on
    }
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
