import QtQuick
import Pacelark

// The schedule page's keys, for the page to forward its key presses to: Space starts or pauses
// the active timer, Up and Down select the previous or next timer, R resets the active timer,
// Ctrl+Shift+R asks to reset all, E opens the editor (own schedules). Keys that a control in
// focus uses itself (a button's Space, a field's letters) never get here.
Item {
    id: keys
    required property ScheduleViewModel viewModel

    Keys.onPressed: event => {
        const modifiers = event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
        const plain = modifiers === Qt.NoModifier
        const model = keys.viewModel
        if (plain && event.key === Qt.Key_Space)
            model.toggleActiveTimer()
        else if (plain && event.key === Qt.Key_Up)
            model.selectAdjacentTimer(-1)
        else if (plain && event.key === Qt.Key_Down)
            model.selectAdjacentTimer(1)
        else if (plain && event.key === Qt.Key_R)
            model.resetActiveTimer()
        else if (modifiers === (Qt.ControlModifier | Qt.ShiftModifier) && event.key === Qt.Key_R) {
            if (model.status === AsyncStatus.Ready && model.anyStarted)
                model.resetAll()
        } else if (plain && event.key === Qt.Key_E) {
            if (model.status === AsyncStatus.Ready && model.isOwn)
                model.edit()
        } else {
            return
        }
        event.accepted = true
    }
}
