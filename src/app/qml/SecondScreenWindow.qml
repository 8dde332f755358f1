import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Controls
import Pacelark.Dialogs
import Pacelark.TimerDisplay

// The display page for this device's own controller, in a window of its own for a second
// screen: a projector or a confidence monitor beside the laptop that runs the schedule. Given a
// controller id, the display page of that controller instead (a display window opened from the
// command line).
Window {
    id: window
    objectName: "secondScreenWindow"
    title: "Pacelark display"
    width: 960
    height: 540
    minimumWidth: 320
    minimumHeight: 240
    property string controllerId: ""
    // No flash of another colour while the page fades between its timer themes.
    color: page.colors.pageBackground

    // Full screen as the page's own toggle does it, so F11 and Escape work as on the page.
    function setFullScreen(on) { page.setFullScreen(on) }

    // F1 shows the display's keys here, over this window.
    DialogHost { main: false }
    AppShortcuts { ownDialogs: true; keyScope: "display" }

    DisplayPage {
        id: page
        anchors.fill: parent
        controllerId: window.controllerId
        ownController: window.controllerId === ""
        appBar: false
        // Each screen's window keeps its own layout.
        windowKey: "second-screen/" + (window.screen ? window.screen.name : "")
    }
}
