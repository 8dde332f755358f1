import QtQuick
import Pacelark.Settings

// Which database the app uses, and the dialog that sets up a cloud connection.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: "Cloud connection"
    colors: viewModel.colors

    CloudConnectionViewModel { id: cloud }
    Component { id: dialog; CloudConnectionDialog {} }

    SettingsTile {
        objectName: "cloudConnectionTile"
        iconName: "cloud"
        title: "Database"
        value: cloud.inUseLabel + (cloud.note.length > 0 ? "\n" + cloud.note : "")
        colors: section.colors
        onClicked: dialog.createObject(section).open()
    }

    SettingsTile {
        objectName: "clockOffsetTile"
        visible: cloud.clockNote.length > 0
        iconName: "schedule"
        title: "Clock"
        value: cloud.clockNote
        colors: section.colors
        pressable: false
    }
}
