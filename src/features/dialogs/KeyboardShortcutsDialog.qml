import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pacelark.Theme

// Lists the keyboard shortcuts, grouped by where they work; "Close" (or Escape) closes it.
AppDialog {
    id: dialog
    objectName: "keyboardShortcutsDialog"
    width: Math.min(480, parent ? parent.width - 2 * margins : 480)
    topPadding: 16
    bottomPadding: 8

    readonly property var groups: [
        { title: "Everywhere", keys: [
            ["F1  or  ?", "Show these shortcuts"],
            ["Ctrl+,", "Open the settings"],
            ["Ctrl+Q", "Quit"],
            ["Tab  /  Shift+Tab", "Move to the next or previous control"],
            ["Enter  or  Space", "Press the control in focus"] ] },
        { title: "Schedule", keys: [
            ["Space", "Start or pause the active timer"],
            ["Up  /  Down", "Select the previous or next timer"],
            ["R", "Reset the active timer"],
            ["Ctrl+Shift+R", "Reset all timers"],
            ["E", "Edit the schedule"] ] },
        { title: "Display", keys: [
            ["F11", "Full screen on or off"],
            ["Esc", "Leave full screen"] ] }
    ]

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
                model: dialog.groups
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
                        model: modelData.keys
                        RowLayout {
                            required property var modelData
                            spacing: 16
                            Layout.fillWidth: true
                            Label {
                                objectName: "shortcutKeys"
                                text: modelData[0]
                                font.pixelSize: 14
                                font.family: "monospace"
                                Layout.preferredWidth: 150
                            }
                            Label {
                                objectName: "shortcutAction"
                                text: modelData[1]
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
