import QtQuick
import Pacelark.Settings

// How this device shows a controller's timer: flashing allowed or not, and a clock.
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
}
