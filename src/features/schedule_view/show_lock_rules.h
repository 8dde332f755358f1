#pragma once

namespace pacelark {

// What a pointer gesture on the schedule page or its editor may do while the show is locked.
// Keys, the cue bar, remote control and OSC are explicit controls and are never locked.
enum class Gesture {
    cardClick,       // a click on a timer card (makes it active; on the running card, pauses)
    cardPlayPause,   // the card's play or pause button
    cardReset,       // the card's reset button
    resetAll,        // the app bar's reset-all button
    editorField,     // a click into one of the editor's fields
    editorDrag,      // a drag of an editor row by its handle
    editorRemove,    // an editor row's delete button
    editorAdd,       // "+ Add Timer"
    editorOptions,   // an editor row's options button
    cueBar,          // the controls for the stage: message, flash, blackout
};

enum class GestureOutcome {
    acts,  // does what it does unlocked
    hint,  // does nothing but show "Unlock to change the show"
};

GestureOutcome gestureOutcome(Gesture gesture, bool locked);

// What a click on a timer card does (while unlocked), for the card's tooltip.
enum class CardClick {
    pausesIt,             // the card's timer runs
    pausesRunningAndShowsIt,  // another timer runs: it is paused, this one becomes the displays'
    showsIt,              // nothing runs: this one becomes the displays'
    alreadyShown,         // the active card, not running: nothing changes
};

CardClick cardClick(bool active, bool running, bool activeRunning);

}  // namespace pacelark
