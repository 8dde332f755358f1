import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Theme

// A settings row with a level from 0 to 100 %: an optional leading icon, the title, and under it
// a slider with the level it shows. The slider follows `value`; it asks for a new level with
// `valueSet` when the user lets go of it (pointer or key) or turns the wheel, and tells
// `released` when the user lets go, the moment to try the level out.
Control {
    id: tile
    property string iconName
    property string title
    property string accessibleName: title
    property int value
    // The list's colours (SettingsViewModel.colors).
    property SchemeColors colors
    signal valueSet(int value)
    signal released()

    Layout.fillWidth: true
    leftPadding: Metrics.spacingL
    // The level's right edge lines up with the switches of the rows above.
    rightPadding: Metrics.spacingL + Metrics.spacingS
    topPadding: Metrics.spacingM
    bottomPadding: Metrics.spacingXxs

    // Keyboard focus shows on the row, as on the other tiles.
    background: Rectangle {
        color: tile.colors ? tile.colors.leadingIcon : "transparent"
        opacity: slider.visualFocus ? 0.08 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    contentItem: RowLayout {
        spacing: Metrics.spacingL
        Icon {
            objectName: "tileIcon"
            visible: tile.iconName.length > 0
            name: tile.iconName
            color: tile.colors ? tile.colors.leadingIcon : palette.windowText
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Label {
                objectName: "tileTitle"
                text: tile.title
                font.pixelSize: Metrics.textBodyLarge
                color: tile.colors ? tile.colors.tileTitle : palette.windowText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: Metrics.spacingS
                Layout.fillWidth: true
                Slider {
                    id: slider
                    objectName: "tileSlider"
                    from: 0
                    to: 100
                    stepSize: 5
                    snapMode: Slider.SnapAlways
                    value: tile.value
                    focusPolicy: Qt.StrongFocus
                    FocusRing { control: slider }
                    Layout.fillWidth: true
                    Layout.leftMargin: -leftPadding
                    Accessible.name: tile.accessibleName
                    // Keys hold the slider pressed as the pointer does, until they are let go; the
                    // wheel moves it without pressing.
                    onMoved: if (!pressed) tile.valueSet(Math.round(value))
                    onPressedChanged: {
                        if (pressed)
                            return
                        tile.valueSet(Math.round(value))
                        tile.released()
                    }
                }
                Label {
                    objectName: "tileValue"
                    text: Math.round(slider.value) + "%"
                    font.pixelSize: Metrics.textBody
                    color: tile.colors ? tile.colors.tileDescription : palette.windowText
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: Metrics.spacingL * 3
                }
            }
        }
    }
}
