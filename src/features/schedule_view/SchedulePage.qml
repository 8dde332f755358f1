import QtQuick
import Pacelark
import QtQuick.Controls

// Placeholder until this screen is built: shows its app bar only.
Page {
    id: page
    property int routeKey
    property string sourceId
    property string scheduleId
    header: AppBar {
        title: ""
        showBack: page.StackView.index > 0
    }
}
