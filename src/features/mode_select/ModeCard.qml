import QtQuick
import Pacelark.Controls
import Pacelark.Theme
import QtQuick.Controls
import QtQuick.Controls.Material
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

    // A card of the theme: its low surface container colour with the outline variant around it.
    background: Rectangle {
        objectName: "modeCardSurface"
        radius: Metrics.radiusLarge
        color: AppColors.current.surfaceContainerLow
        border.width: 1
        border.color: AppColors.current.outlineVariant

        StateLayer {
            anchors.fill: parent
            radius: Metrics.radiusLarge
            control: card
        }
    }

    contentItem: Item {
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: Metrics.spacingL
            Icon {
                name: card.iconName
                size: 64
                color: card.Material.accent
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: card.title
                font.pixelSize: Metrics.textHeadlineSmall
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                text: card.description
                font.pixelSize: Metrics.textBody
                opacity: 0.8
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }
}
