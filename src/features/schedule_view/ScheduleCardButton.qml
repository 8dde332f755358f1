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
    focusPolicy: Qt.StrongFocus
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
}
