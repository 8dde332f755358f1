import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pacelark.Theme

// A row of a list: its title over a subtitle, and room for buttons at its end. A click or Enter
// opens it. Dragged sideways past 40 % of its width (either way, with the mouse too) it slides
// out and is dismissed, uncovering the delete background on the side it leaves. Delete dismisses
// it too, unless the row's user asks first (`deleteKeyDismisses: false`); `deleteAsked` is the
// asking delete of a row's menu. The distance alone decides: a quick short flick does not delete
// anything.
Item {
    id: row
    required property string title
    required property string subtitle
    // Buttons at the row's end.
    default property alias trailing: trailingRow.data
    property alias leftPadding: delegate.leftPadding
    property alias rightPadding: delegate.rightPadding
    property alias topPadding: delegate.topPadding
    property alias bottomPadding: delegate.bottomPadding
    // Share of the width past which a released drag dismisses the row.
    property real dismissThreshold: 0.4
    property bool deleteKeyDismisses: true
    // How far the row is dragged now, in pixels (negative: to the left).
    readonly property alias offset: slider.x
    signal opened()
    signal dismissed()
    // The Delete key: the owner asks before it deletes.
    signal deleteAsked()

    implicitHeight: Math.max(delegate.implicitHeight, Material.delegateHeight)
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
        color: row.Material.backgroundColor

        ItemDelegate {
            id: delegate
            anchors.fill: parent
            focusPolicy: Qt.StrongFocus
            Accessible.name: row.title
            Keys.onReturnPressed: row.opened()
            Keys.onEnterPressed: row.opened()
            Keys.onDeletePressed: event => {
                if (row.deleteKeyDismisses)
                    row.dismissed()
                else
                    event.accepted = false
            }
            onClicked: row.opened()

            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: StateLayer { control: delegate }

            contentItem: RowLayout {
                spacing: Metrics.spacingS
                ColumnLayout {
                    spacing: Metrics.spacingXxs
                    Layout.fillWidth: true
                    Label {
                        objectName: "rowTitle"
                        text: row.title
                        font.pixelSize: Metrics.textBodyLarge
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "rowSubtitle"
                        visible: row.subtitle.length > 0
                        text: row.subtitle
                        font.pixelSize: Metrics.textBody
                        color: AppColors.current.onSurfaceVariant
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                Row {
                    id: trailingRow
                    visible: children.length > 0
                }
            }
        }

        DragHandler {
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
