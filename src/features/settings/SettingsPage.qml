import QtQuick
import Pacelark
import QtQuick.Controls

// Placeholder until this screen is built: shows its app bar only.
Page {
    id: page
    property int routeKey

    header: AppBar {
        title: "Settings"
        showBack: page.StackView.index > 0
    }
}
