import QtQuick
import Pacelark.Controls
import Pacelark.Core
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Theme

// Where a device starts: run timers here, or show another device's timer.
Page {
    id: page
    property int routeKey
    objectName: "modeSelectionPage"
    // The keyboard help lists only what works everywhere: this page has no keys of its own.
    readonly property string keyScope: "none"
    header: AppBar { title: "Mode Selection" }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Metrics.spacingL
        spacing: Metrics.spacingL
        // Both cards take an equal share of the height, whatever their content.
        ModeCard {
            objectName: "controllerModeCard"
            iconName: "settings_remote"
            title: "Controller Mode"
            description: "Create and control a timer with this device."
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 1
            onClicked: Nav.go(Nav.controllerMode)
        }
        ModeCard {
            objectName: "displayModeCard"
            iconName: "tv"
            title: "Display Mode"
            description: "Display a timer controlled by another device."
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 1
            onClicked: Nav.go(Nav.displayMode)
        }
    }
}
