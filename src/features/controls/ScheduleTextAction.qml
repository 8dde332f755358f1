import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A list row whose only content is its text, centred, in the primary colour ("+ New Schedule").
ItemDelegate {
    id: action
    property color textColor: AppColors.current.primary
    topPadding: Metrics.spacingL
    bottomPadding: Metrics.spacingL
    // Tab reaches it; a click leaves the keyboard focus where it was.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: StateLayer { implicitHeight: 48; control: action }

    contentItem: Label {
        text: action.text
        color: action.textColor
        font.pixelSize: Metrics.textBodyLarge
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
