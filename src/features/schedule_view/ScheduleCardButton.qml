import QtQuick
import QtQuick.Controls
import Pacelark

// A round icon button of a timer card, in the colour the card gives it (and its disabled
// colour), with a tooltip.
ToolButton {
    id: button
    property string iconName
    property string tooltip
    property color color
    property color disabledColor
    // A click leaves the keyboard focus on the page; Tab reaches the button.
    focusPolicy: Qt.TabFocus
    // Hover whatever the platform's default, so the tooltip and the hover tint always show.
    hoverEnabled: true
    ToolTip.visible: tooltip.length > 0 && (hovered || visualFocus)
    ToolTip.text: tooltip
    ToolTip.delay: 500
    Accessible.name: tooltip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Icon {
        name: button.iconName
        color: button.enabled ? button.color : button.disabledColor
    }
    background: Item {
        implicitWidth: 48
        implicitHeight: 48
        StateLayer {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            control: button
        }
    }
}
