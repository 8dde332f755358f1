import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pacelark.Controls
import Pacelark.Settings
import Pacelark.Theme

// The venue's logo and colours on every display of this device's controller: a logo file
// (PNG, JPEG or SVG, checked by its content), a background and an accent colour as #RRGGBB.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: qsTr("Branding")
    colors: viewModel.colors

    BrandingViewModel { id: branding }

    SettingsTile {
        objectName: "brandingLogoTile"
        iconName: "image"
        title: qsTr("Logo")
        description: branding.hasLogo ? qsTr("Shown in a corner of every display. Click to choose another.")
                                      : qsTr("A PNG, JPEG or SVG file of at most 256 KB.")
        colors: section.colors
        onClicked: logoDialog.open()
    }
    FileDialog {
        id: logoDialog
        title: qsTr("Choose the logo")
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.svg)"), qsTr("All files (*)")]
        onAccepted: branding.chooseLogo(selectedFile)
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: Metrics.spacingL
        spacing: Metrics.spacingL
        ScheduleTextField {
            id: backgroundField
            objectName: "brandingBackgroundField"
            label: qsTr("Background (#RRGGBB)")
            text: branding.background
            Layout.fillWidth: true
        }
        ScheduleTextField {
            id: accentField
            objectName: "brandingAccentField"
            label: qsTr("Accent (#RRGGBB)")
            text: branding.accent
            Layout.fillWidth: true
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Metrics.spacingL
        Layout.rightMargin: Metrics.spacingL
        Layout.bottomMargin: Metrics.spacingL
        Label {
            objectName: "brandingProblem"
            Layout.fillWidth: true
            visible: branding.problem.length > 0
            text: branding.problem
            wrapMode: Text.Wrap
            color: AppColors.current.error
        }
        Item { Layout.fillWidth: true; visible: branding.problem.length === 0 }
        Button {
            objectName: "brandingRemoveLogo"
            visible: branding.hasLogo
            text: qsTr("Remove logo")
            flat: true
            onClicked: branding.removeLogo()
        }
        Button {
            objectName: "brandingSave"
            text: qsTr("Save")
            onClicked: branding.save(backgroundField.text, accentField.text)
        }
    }
}
