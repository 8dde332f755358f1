import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Core
import Pacelark.Theme

// Lists the keyboard shortcuts, grouped by where they work: those that work everywhere and the
// page's own (every page's without one); "Close" (or Escape) closes it.
AppDialog {
    id: dialog
    objectName: "keyboardShortcutsDialog"
    property string shortcutScope
    width: Math.min(480, parent ? parent.width - 2 * margins : 480)
    topPadding: Metrics.spacingL
    bottomPadding: Metrics.spacingS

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
            spacing: Metrics.spacingXs
            Repeater {
                model: KeyboardShortcuts.groupsFor(dialog.shortcutScope)
                ColumnLayout {
                    required property var modelData
                    spacing: Metrics.spacingXs
                    Layout.fillWidth: true
                    Layout.topMargin: Metrics.spacingS
                    Label {
                        objectName: "shortcutGroupTitle"
                        text: modelData.title
                        font.pixelSize: Metrics.textBody
                        font.weight: Font.DemiBold
                        color: AppColors.current.primary
                    }
                    Repeater {
                        model: modelData.rows
                        RowLayout {
                            required property var modelData
                            spacing: Metrics.spacingL
                            Layout.fillWidth: true
                            Label {
                                objectName: "shortcutKeys"
                                text: modelData.keys
                                font.pixelSize: Metrics.textBody
                                font.family: "monospace"
                                wrapMode: Text.Wrap
                                Layout.preferredWidth: 150
                                Layout.maximumWidth: 150
                            }
                            Label {
                                objectName: "shortcutAction"
                                text: modelData.action
                                font.pixelSize: Metrics.textBody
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
