import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Core
import Pacelark.Theme

// Lists the keyboard shortcuts, grouped by where they work; "Close" (or Escape) closes it.
AppDialog {
    id: dialog
    objectName: "keyboardShortcutsDialog"
    width: Math.min(480, parent ? parent.width - 2 * margins : 480)
    topPadding: 16
    bottomPadding: 8

    contentItem: Flickable {
        implicitWidth: 432
        implicitHeight: Math.min(table.implicitHeight, dialog.parent ? dialog.parent.height * 0.6 : 480)
        contentHeight: table.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: table
            width: parent.width
            spacing: 4
            Repeater {
                model: KeyboardShortcuts.groups
                ColumnLayout {
                    required property var modelData
                    spacing: 4
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Label {
                        text: modelData.title
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppColors.current.primary
                    }
                    Repeater {
                        model: modelData.rows
                        RowLayout {
                            required property var modelData
                            spacing: 16
                            Layout.fillWidth: true
                            Label {
                                objectName: "shortcutKeys"
                                text: modelData.keys
                                font.pixelSize: 14
                                font.family: "monospace"
                                Layout.preferredWidth: 150
                            }
                            Label {
                                objectName: "shortcutAction"
                                text: modelData.action
                                font.pixelSize: 14
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonRow {
        labels: dialog.labels
        focus: true
        onChosen: index => dialog.choose(index)
    }

}
