import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Core
import Pacelark.ScheduleView

// The schedule page's keys, for the page to forward its key presses to: Space starts or pauses
// the active timer, Up and Down select the previous or next timer, R resets the active timer,
// Ctrl+Shift+R asks to reset all, E or F2 opens the editor (own schedules), + and − give the
// active timer a minute more or less (with Alt ten seconds), M moves to the message field, H
// hides the message, F flashes the displays and B blacks them out or back. Keys that a control in focus uses itself (a
// button's Space, a field's letters) never get here.
Item {
    id: keys
    required property ScheduleViewModel viewModel
    required property StageCuesViewModel cues
    signal messageFocusRequested()
    // The page whose keys these are. While it is the page on top and the keyboard focus rests
    // with nothing in particular (the window, or the stack around the page: when the page
    // opens, or after a dialog or menu closes), the page takes it, so its keys work.
    required property Item page

    function holdsPage(item) {
        for (let p = keys.page; p; p = p.parent) {
            if (p === item)
                return true
        }
        return false
    }
    function reclaimFocus() {
        const focused = keys.Window.activeFocusItem
        if (keys.page.StackView.status === StackView.Active && (!focused || (focused !== keys.page && holdsPage(focused))))
            keys.page.forceActiveFocus()
    }
    Connections {
        target: keys.Window.window
        function onActiveFocusItemChanged() { keys.reclaimFocus() }
    }
    Connections {
        target: keys.page.StackView
        function onStatusChanged() { keys.reclaimFocus() }
    }
    Component.onCompleted: reclaimFocus()
    // A click on a button or outside the message field gives the keys back to the page.
    ClickFocusReturn { page: keys.page }

    Keys.onPressed: event => {
        const model = keys.viewModel
        const binding = KeyboardShortcuts.bindingFor("schedule", event.key, event.modifiers, event.text)
        switch (binding.command) {
        case "toggle": model.toggle(); break
        case "previous": model.previous(); break
        case "next": model.next(); break
        case "reset": model.reset(); break
        case "reset-all": model.resetAll(); break
        case "nudge": model.nudge(binding.seconds); break
        case "focusMessage":
            if (model.status === AsyncStatus.Ready)
                keys.messageFocusRequested()
            break
        case "message/hide": keys.cues.hideMessage(); break
        case "flash": keys.cues.flash(); break
        case "blackout": keys.cues.blackout(); break
        case "edit":
            if (model.status === AsyncStatus.Ready && model.isOwn)
                model.edit()
            break
        default: return
        }
        event.accepted = true
    }
}
