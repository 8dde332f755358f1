import QtQuick
import Pacelark.Settings

// Whether this computer chimes when it runs the timers, and how loud its chimes are.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: "Sound"
    colors: viewModel.colors

    ChimeViewModel { id: chime }

    SettingsSwitchTile {
        objectName: "chimeTile"
        iconName: "notifications_active"
        title: "Chime at the wrap-up and at zero"
        description: "When this computer runs the timers."
        colors: section.colors
        on: chime.on
        onSwitched: on => chime.on = on
    }
    SettingsSliderTile {
        objectName: "chimeVolumeTile"
        iconName: "volume_up"
        title: "Volume"
        accessibleName: "Chime volume"
        colors: section.colors
        value: chime.volume
        onValueSet: volume => chime.volume = volume
        onReleased: chime.playSample()
    }
}
