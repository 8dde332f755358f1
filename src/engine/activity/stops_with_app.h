#pragma once

#include "models/controller_model.h"
#include "models/timer_options.h"
#include "state/container.h"
#include "utils/clock.h"

#include <vector>

namespace pacelark {

// Something this app does for others that ends when the app ends.
enum class StopsWithApp {
    nextTimerStart,  // the running timer starts the next one at zero (its end time, if it has one)
    holdAtZero,      // the running timer stops at exactly zero
    remoteControl,   // control surfaces and web displays reach this computer
    localShare,      // displays on other computers follow this controller
};

// What runs in this process now, as far as quitting is concerned.
struct AppActivity {
    // The active timer of the schedule this device runs, and its entry's options.
    MTimerControllerPtr activeTimer;
    TimerOptions activeOptions;
    bool hasNextEntry = false;
    bool remoteServing = false;
    bool shareServing = false;
};

// What would stop if the app ended at `now`, in the order above; empty when nothing would. A
// timer's step counts only while the timer runs and its zero is still ahead: displays count on
// by themselves, but only the controller takes the step at zero.
std::vector<StopsWithApp> whatStopsWithApp(const AppActivity& activity, Instant now);

// The activity as the container holds it. Reads only what is already running: nothing is
// started or loaded to answer.
AppActivity readAppActivity(state::Container& container);

}  // namespace pacelark
