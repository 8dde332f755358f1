import QtQuick
import Pacelark
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts

// One choice of the mode selection: the whole card reacts to a click, a tap or Enter.
AbstractButton {
    id: card
    property string iconName
    property string title
    property string description
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 12
        color: card.Material.background
        border.width: card.visualFocus ? 2 : 0
        border.color: card.Material.accent
        layer.enabled: true
        layer.effect: null

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: card.Material.accent
            opacity: card.pressed ? 0.12 : card.hovered ? 0.08 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        RowRipple {
            anchors.fill: parent
            control: card
            clipRadius: 12
            showsHover: false
        }
    }

    contentItem: Item {
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 16
            Icon {
                name: card.iconName
                size: 64
                color: card.Material.accent
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: card.title
                font.pixelSize: 24
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                text: card.description
                font.pixelSize: 14
                opacity: 0.8
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }
}
