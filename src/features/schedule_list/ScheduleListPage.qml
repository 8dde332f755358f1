import QtQuick
import QtQuick.Controls
import Pacelark

// The home of controller mode: this device's schedules and the imported ones.
Page {
    id: page
    objectName: "scheduleListPage"
    property int routeKey

    ScheduleListViewModel { id: listModel }

    header: AppBar {
        title: "Schedules"
        IconButton {
            objectName: "displayModeButton"
            iconName: "tv"
            tooltip: "Switch to display mode"
            onClicked: Nav.go("/display")
        }
        IconButton {
            objectName: "settingsButton"
            iconName: "settings"
            tooltip: "Settings"
            onClicked: Nav.go("/controller/settings")
        }
        ShareMenuButton {}
    }

    ScheduleListView {
        anchors.fill: parent
        viewModel: listModel
    }
}
