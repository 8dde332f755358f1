import QtQuick
import QtQuick.Controls
import Pacelark.Share

// Whether this device's controller is shared on the local network, and where displays reach it.
Label {
    objectName: "localShareLine"
    ShareViewModel { id: share }
    visible: share.available
    text: share.line
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    opacity: 0.8
}
