import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A round icon button with a tooltip, as app bars, rows and cards use.
ToolButton {
    id: root
    property string iconName
    property string tooltip
    property color iconColor: root.Material.foreground
    property color disabledIconColor: root.Material.hintTextColor
    // Hidden from a press until the pointer leaves or the focus moves on, so that a tooltip never
    // covers what the press opened or the control the user is heading for next.
    property bool tooltipDismissed: false
    // A click leaves the keyboard focus where it was (on the page, whose keys keep working);
    // Tab reaches the button.
    focusPolicy: Qt.TabFocus
    // Hover whatever the platform's default, so the tooltip and the hover tint always show.
    hoverEnabled: true
    // Gone with the button (the app bar in full screen), not left over the page; not shown for
    // a button that came under a still pointer (the page below the one that was left).
    ToolTip.visible: tooltip.length > 0 && !tooltipDismissed && visible && ((hovered && pointedAt.pointed) || visualFocus)
    ToolTip.text: tooltip
    ToolTip.delay: 500
    Accessible.name: tooltip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onPressedChanged: if (pressed) tooltipDismissed = true
    onHoveredChanged: if (!hovered && !visualFocus) tooltipDismissed = false
    onVisualFocusChanged: if (!hovered && !visualFocus) tooltipDismissed = false
    // A button that goes takes its tooltip with it (the tooltip is one for the whole window).
    Component.onDestruction: {
        const tip = ToolTip.toolTip
        if (tip && tip.parent === root)
            tip.close()
    }

    PointedAt { id: pointedAt }

    contentItem: Icon {
        name: root.iconName
        color: root.enabled ? root.iconColor : root.disabledIconColor
    }
    background: Item {
        implicitWidth: 48
        implicitHeight: 48
        StateLayer {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: Metrics.radiusButton
            control: root
        }
    }
}
