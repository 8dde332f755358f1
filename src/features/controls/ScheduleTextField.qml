import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A filled text field with an outlined border and an optional label that rests inside while
// the field is empty and unfocused and otherwise sits in the top edge of the border. Set
// `surroundColor` to the colour around the field, so the label cuts the border cleanly.
TextField {
    id: field
    property string label
    property color surroundColor: Material.background
    // Height of the field's box; the text is centred in it.
    property real boxHeight: 52
    readonly property bool labelRaised: activeFocus || length > 0 || preeditText.length > 0
    readonly property color accentColor: Material.accent

    selectByMouse: true
    leftPadding: Metrics.spacingM
    rightPadding: Metrics.spacingM
    topPadding: Metrics.spacingL
    bottomPadding: Metrics.spacingL
    color: AppColors.current.onSurface
    placeholderTextColor: AppColors.current.onSurfaceVariant

    background: Item {
        implicitWidth: 120
        implicitHeight: field.boxHeight
        Rectangle {
            anchors.fill: parent
            radius: Metrics.radiusSmall
            color: AppColors.current.textFieldFill
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? field.accentColor : AppColors.current.textFieldBorder
        }
        Label {
            objectName: "fieldLabel"
            visible: field.label.length > 0
            x: 8
            y: field.labelRaised ? -height / 2 : (parent.height - height) / 2
            leftPadding: Metrics.spacingXs
            rightPadding: Metrics.spacingXs
            text: field.label
            font.pixelSize: field.labelRaised ? 12 : 16
            color: field.activeFocus ? field.accentColor : AppColors.current.onSurfaceVariant
            background: Rectangle {
                visible: field.labelRaised
                gradient: Gradient {
                    GradientStop { position: 0.0; color: field.surroundColor }
                    GradientStop { position: 0.5; color: field.surroundColor }
                    GradientStop { position: 0.5; color: AppColors.current.textFieldFill }
                    GradientStop { position: 1.0; color: AppColors.current.textFieldFill }
                }
            }
        }
    }
}
