import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Theme

// One schedule of the list: its title over "<source>:<schedule>" and a copy button. A click
// opens it; dragged sideways past 40 % of its width (either way) it slides out and is
// dismissed, uncovering the delete background on the side it leaves.
Item {
    id: row
    required property string title
    required property string subtitle
    property string copyTooltip
    // Share of the width past which a released drag dismisses the row.
    property real dismissThreshold: 0.4
    readonly property alias offset: slider.x
    signal opened()
    signal copied()
    signal dismissed()

    implicitHeight: delegate.implicitHeight
    clip: true

    DeleteBackground {
        anchors.fill: parent
        direction: DeleteBackground.StartToEnd
        visible: slider.x > 0
    }
    DeleteBackground {
        anchors.fill: parent
        direction: DeleteBackground.EndToStart
        visible: slider.x < 0
    }

    Rectangle {
        id: slider
        width: row.width
        height: row.height
        color: row.Material.background

        ItemDelegate {
            id: delegate
            objectName: "scheduleRowDelegate"
            anchors.fill: parent
            leftPadding: 16
            rightPadding: 8
            topPadding: 12
            bottomPadding: 12
            Accessible.name: row.title
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: row.opened()

            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: StateLayer { control: delegate }

            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        objectName: "scheduleTitle"
                        text: row.title
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "scheduleSubtitle"
                        text: row.subtitle
                        font.pixelSize: 14
                        color: AppColors.current.onSurfaceVariant
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                IconButton {
                    objectName: "copyButton"
                    iconName: "content_copy"
                    tooltip: row.copyTooltip
                    onClicked: row.copied()
                }
            }
        }

        DragHandler {
            id: swipe
            target: null
            yAxis.enabled: false
            onTranslationChanged: if (active) slider.x = translation.x
            onActiveChanged: if (!active) row.settle()
        }

        NumberAnimation on x {
            id: slide
            running: false
            duration: 150
            easing.type: Easing.OutCubic
            onFinished: if (slider.x !== 0) row.dismissed()
        }
    }

    // Back into place, or out of the row's side and dismissed.
    function settle() {
        const out = Math.abs(slider.x) > row.width * row.dismissThreshold
        slide.to = out ? (slider.x > 0 ? row.width : -row.width) : 0
        slide.restart()
    }
    // Shows the row in place again (a dismissal that removed nothing).
    function reset() {
        slide.stop()
        slider.x = 0
    }
}
