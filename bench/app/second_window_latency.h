#pragma once

#include "app_process.h"

#include <vector>

namespace pacelark::e2e {

// Opens the second-screen window from the controller's schedule page (which shows a running
// first timer), then clicks pause and start in turn on that timer and, for each, measures from
// the release of the click to the first frame of the second window that shows the new running
// state, in milliseconds. An even number of commands is made, so the timer runs again after.
std::vector<double> secondWindowLatenciesMs(AppProcess& controller, int commands);

}  // namespace pacelark::e2e
