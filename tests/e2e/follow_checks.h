#pragma once

#include "app_process.h"

#include <QString>

namespace pacelark::e2e {

// Waits until the shown text changes from what it is now: the timer is counting.
QString waitForTick(AppProcess& app, const Selector& timer);

// The display follows the controller's commands until both show the same frozen time.
void expectSameFrozenTime(AppProcess& controller, int card, AppProcess& display);

// With the controller's first timer running and the display following it: pause (the display
// freezes at the controller's time), select the second timer (the display shows it), start it and
// reset all, confirmed (the display freezes at its full time, every timer is reset). Leaves
// timer 2 selected.
void followPauseSelectAndResetAll(AppProcess& controller, AppProcess& display);

}  // namespace pacelark::e2e
