import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Core
import Pacelark.Share
import Pacelark.ScheduleList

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
            onClicked: Nav.go(Nav.displayMode)
        }
        IconButton {
            objectName: "settingsButton"
            iconName: "settings"
            tooltip: "Settings"
            onClicked: Nav.go(Nav.controllerSettings)
        }
        ShareMenuButton {}
    }

    ScheduleListView {
        anchors.fill: parent
        viewModel: listModel
    }
}
