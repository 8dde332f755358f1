import QtQuick
import QtQuick.Controls
import Pacelark.Remote

// Where control surfaces and browsers reach this controller, while remote control is on.
Label {
    objectName: "remoteControlLine"
    RemoteControlViewModel { id: remote }
    visible: remote.line.length > 0
    text: remote.line
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    opacity: 0.8
}
