import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Remote
import Pacelark.Settings

// Remote control and the web display: the switch, where control surfaces and browsers reach
// this controller (a click copies), and the control key that every command needs.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: "Remote control"
    colors: viewModel.colors

    RemoteControlViewModel {
        id: remote
        onCopied: what => copiedNote.show(what)
    }

    SettingsSwitchTile {
        objectName: "remoteControlTile"
        iconName: "settings_remote"
        title: "Remote control and web display"
        description: remote.running ? "Control surfaces drive this controller with the key; browsers on the local network show its timer."
                   : remote.line.length > 0 ? remote.line
                   : "Off. When on, control surfaces on the local network drive this controller and browsers show its timer."
        colors: section.colors
        on: remote.enabled
        onSwitched: on => remote.setEnabled(on)
    }
    SettingsTile {
        objectName: "webDisplayAddressTile"
        visible: remote.running
        iconName: "tv"
        title: "Web display (click to copy)"
        value: remote.displayUrl
        colors: section.colors
        onClicked: remote.copyText(remote.displayUrl)
    }
    SettingsTile {
        objectName: "remoteApiAddressTile"
        visible: remote.running
        iconName: "link"
        title: "Commands (click to copy; see docs/api.md)"
        value: remote.apiUrl
        colors: section.colors
        onClicked: remote.copyText(remote.apiUrl)
    }
    SettingsTile {
        objectName: "controlKeyTile"
        visible: remote.enabled
        iconName: "vpn_key"
        title: "Control key"
        value: remote.keyShown ? remote.key : "Hidden: every command must send it"
        colors: section.colors
        pressable: false
        rightPadding: keyButtons.width + 16

        Row {
            id: keyButtons
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                objectName: "showKeyButton"
                iconName: remote.keyShown ? "visibility_off" : "visibility"
                tooltip: remote.keyShown ? "Hide the key" : "Show the key"
                onClicked: remote.showKey(!remote.keyShown)
            }
            IconButton {
                objectName: "copyKeyButton"
                iconName: "content_copy"
                tooltip: "Copy the key"
                onClicked: remote.copyKey()
            }
            IconButton {
                objectName: "newKeyButton"
                iconName: "autorenew"
                tooltip: "Make a new key"
                onClicked: remote.makeNewKey()
            }
        }
    }
    Label {
        id: copiedNote
        objectName: "copiedNote"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        visible: false
        opacity: 0.8
        function show(what) {
            text = what
            visible = true
            hideTimer.restart()
        }
        Timer {
            id: hideTimer
            interval: 2500
            onTriggered: copiedNote.visible = false
        }
    }
}
