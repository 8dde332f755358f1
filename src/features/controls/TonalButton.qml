import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A rounded button with an optional icon, filled with the theme's secondary container; when
// checkable and checked, filled with the primary colour, so its state reads at a glance. Drawn
// without the style's shadow, which the software renderer leaves out.
AbstractButton {
    id: root
    property string iconName
    property string tooltip
    property var colors: AppColors.current
    readonly property color fill: checked ? colors.primary : colors.secondaryContainer
    readonly property color ink: checked ? colors.onPrimary : colors.onSecondaryContainer

    // Like IconButton: a click leaves the keyboard focus on the page, Tab reaches the button.
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    implicitHeight: 40
    implicitWidth: Math.max(implicitHeight, row.implicitWidth + 2 * Metrics.spacingL)
    opacity: enabled ? 1 : 0.38
    font.pixelSize: Metrics.textBody
    font.weight: Font.Medium
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Not for a button that came under a still pointer, and gone with the button.
    ToolTip.visible: tooltip.length > 0 && hovered && pointedAt.pointed && !pressed && visible
    ToolTip.text: tooltip
    ToolTip.delay: 500
    Component.onDestruction: {
        const tip = ToolTip.toolTip
        if (tip && tip.parent === root)
            tip.close()
    }

    PointedAt { id: pointedAt }

    background: Rectangle {
        radius: height / 2
        color: root.fill
        Behavior on color { ColorAnimation { duration: 120 } }
        StateLayer {
            anchors.fill: parent
            radius: parent.radius
            control: root
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Metrics.spacingS
            Icon {
                visible: root.iconName.length > 0
                name: root.iconName
                size: 18
                color: root.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                visible: root.text.length > 0
                text: root.text
                font: root.font
                color: root.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
