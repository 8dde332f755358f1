import QtQuick
import Pacelark.Settings

// The legal pages, and the version and build number of this build.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: "About"
    colors: viewModel.colors

    SettingsTile {
        objectName: "termsOfUseTile"
        iconName: "handshake"
        title: "Terms of Use"
        colors: section.colors
        onClicked: section.viewModel.openTermsOfUse()
    }
    SettingsTile {
        objectName: "privacyPolicyTile"
        iconName: "policy"
        title: "Privacy Policy"
        colors: section.colors
        onClicked: section.viewModel.openPrivacyPolicy()
    }
    SettingsTile {
        objectName: "versionTile"
        title: "Version"
        value: section.viewModel.version
        pressable: false
        colors: section.colors
    }
    SettingsTile {
        objectName: "buildNumberTile"
        title: "Build Number"
        value: section.viewModel.buildNumber
        pressable: false
        colors: section.colors
    }
}
