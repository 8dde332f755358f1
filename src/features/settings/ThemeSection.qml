import QtQuick
import Pacelark.Settings

// The theme mode and its choice.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: "Theme"
    colors: viewModel.colors

    SettingsTile {
        objectName: "themeModeTile"
        iconName: "dark_mode"
        title: "Theme Mode"
        value: section.viewModel.themeModeLabel
        colors: section.colors
        onClicked: section.viewModel.chooseThemeMode()
    }
}
