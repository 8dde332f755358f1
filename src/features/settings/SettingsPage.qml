import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Settings

// The settings: theme mode, how displays look, the chime, cloud connection, remote control, contact and support links, legal pages, version
// and build number.
Page {
    id: page
    property int routeKey
    objectName: "settingsPage"
    // The keyboard help lists only what works everywhere: this page has no keys of its own.
    readonly property string keyScope: "none"

    SettingsViewModel { id: settingsModel }

    header: AppBar {
        title: "Settings"
        showBack: page.StackView.index > 0
    }
    background: Rectangle { color: settingsModel.colors.listBackground }

    Flickable {
        id: flickable
        anchors.fill: parent
        contentHeight: list.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: list
            objectName: "settingsList"
            spacing: 0
            width: Math.min(flickable.width - 32, 720)
            x: (flickable.width - width) / 2
            ThemeSection { viewModel: settingsModel }
            DisplaySection { viewModel: settingsModel }
            BrandingSection { viewModel: settingsModel }
            SoundSection { viewModel: settingsModel }
            CloudSection { viewModel: settingsModel }
            RemoteControlSection { viewModel: settingsModel }
            ContactSection { viewModel: settingsModel }
            AboutSection { viewModel: settingsModel }
        }
    }

    // A click on a tile or a button gives the keys back to the page: Space never presses what
    // was clicked last.
    ClickFocusReturn { page: page }
}
