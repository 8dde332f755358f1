#pragma once

#include "app_process.h"

#include <QString>

namespace pacelark::e2e {

// The display's ring sits centred across the page's content area, centred down the room the
// titles leave it, and inside the area, as its items are
// laid out and as the window draws it (the ring found in a screenshot by its colour). `window`
// names another top-level window of the app (the second-screen window), empty for the root one.
// The shown timer runs with more than three quarters of its time left.
void expectRingCentredOnTheDisplay(AppProcess& display, const QString& window = {});

// Waits until the shown text changes from what it is now: the timer is counting.
QString waitForTick(AppProcess& app, const Selector& timer);

// The display follows the controller's commands until both show the same frozen time.
void expectSameFrozenTime(AppProcess& controller, int card, AppProcess& display);

// With the controller's first timer running and the display following it: pause (the display
// freezes at the controller's time), select the second timer (the display shows it), start it and
// reset all, confirmed (the display freezes at its full time, every timer is reset). Leaves
// timer 2 selected.
void followPauseSelectAndResetAll(AppProcess& controller, AppProcess& display);

// With the second of three timers (Welcome, Keynote, Questions) selected and reset, the
// operator's cues reach the display by keys alone: the titles, a message shown and hidden, each
// kind of nudge, a flash, blackout and back, and the titles again when the third timer becomes
// active. Leaves the third timer selected.
void followCues(AppProcess& controller, AppProcess& display);

// The clocks the two apps count on agree within a frame (20 ms), whatever their own clocks say:
// each app's corrected clock is read between two readings of this process's clock, and the two
// are compared once both readings are exact enough. `b` empty: `a` agrees with this computer's
// clock (which the emulator on it keeps too). Waits up to 15 s for the apps to have measured.
void expectOnOneClock(AppProcess& a, AppProcess* b);

}  // namespace pacelark::e2e
