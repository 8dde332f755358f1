import QtQuick
import Pacelark.Settings

// The website and the ways to reach support.
SettingsSection {
    id: section
    property SettingsViewModel viewModel
    title: "Contact & Support"
    colors: viewModel.colors

    SettingsTile {
        objectName: "websiteTile"
        iconName: "language"
        title: "Website"
        colors: section.colors
        onClicked: section.viewModel.openWebsite()
    }
    SettingsTile {
        objectName: "contactSupportTile"
        iconName: "contact_support"
        title: "Contact Support"
        description: "Have and issue or question? We'll do our best to help you out."
        colors: section.colors
        onClicked: section.viewModel.contactSupport()
    }
    SettingsTile {
        objectName: "sendFeedbackTile"
        iconName: "feedback"
        title: "Send Feedback"
        description: "Find a bug? Have an idea for a feature? Let us know!"
        colors: section.colors
        onClicked: section.viewModel.sendFeedback()
    }
}
