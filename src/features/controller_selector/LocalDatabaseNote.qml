import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Settings
import Pacelark.Theme

// While the app uses the database on this computer, a quiet line says that only controllers
// on this computer can be found, with a link to the dialog that sets up a cloud connection.
Item {
    id: note
    objectName: "localDatabaseNote"
    visible: cloud.embeddedInUse
    implicitHeight: visible ? flow.implicitHeight + 24 : 0

    CloudConnectionViewModel { id: cloud }
    Component { id: dialog; CloudConnectionDialog {} }

    // One line when it fits; the link goes under the sentence in a narrow window.
    Flow {
        id: flow
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(sentence.implicitWidth + spacing + link.implicitWidth, note.width - 32)
        spacing: Metrics.spacingXs
        Label {
            id: sentence
            text: "Only controllers on this computer or shared on the local network can be found."
            font.pixelSize: Metrics.textNote
            color: note.Material.secondaryTextColor
        }
        AbstractButton {
            id: link
            objectName: "cloudSetupLink"
            focusPolicy: Qt.StrongFocus
            Accessible.name: label.text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            contentItem: Label {
                id: label
                text: "Set up a cloud connection"
                font.pixelSize: Metrics.textNote
                font.underline: link.hovered || link.visualFocus
                color: AppColors.current.primary
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: dialog.createObject(note).open()
        }
    }
}
