#pragma once

#include "models/timer_start.h"
#include "utils/clock.h"

#include <cstddef>
#include <string>
#include <variant>

namespace pacelark {

// What a command comes to (applyCommand decides it): something to carry out on the schedule's
// runner or the cues, nothing to do, or a refusal. The surfaces carry out the change
// (carryOutOutcome) and tell their users in their own terms.

struct StartTimer {
    int index = 0;
    PassedHardOut passed = PassedHardOut::countOvertime;
};
// The timer's end time of day has passed: the operator chooses between counting the overtime
// and its full length before it starts.
struct AskPassedHardOut {
    int index = 0;
};
struct PauseTimer {};
struct ResetTimer {
    int index = 0;
};
struct ResetAllTimers {};
struct SelectTimer {
    int index = 0;
};
struct NudgeActiveTimer {
    Duration delta{};
};
struct ShowMessage {
    std::string text;
    bool flash = false;
};
struct HideMessage {};
struct FlashDisplays {};
struct SetBlackout {
    bool on = false;
};

// A command that stands but changes nothing, and why.
enum class NothingToDo {
    noTimers,        // the schedule has no timers
    nothingToReset,  // no timer has been started since its reset
    atTheEnd,        // no timer before the first or after the last
    zeroNudge,       // a nudge by no time at all
};
struct Unchanged {
    NothingToDo why;
};

// A command that cannot be carried out, and why.
enum class CommandRefusal {
    noSchedule,          // a schedule command without a schedule
    noSuchTimer,         // an index beyond the schedule's timers (`count` of them)
    noActiveTimer,       // a nudge without an active timer
    noSuchSavedMessage,  // a saved message's index beyond the `count` saved
};
struct Refused {
    CommandRefusal why;
    std::size_t count = 0;
};

using CommandOutcome = std::variant<Refused, Unchanged, StartTimer, AskPassedHardOut, PauseTimer, ResetTimer,
                                    ResetAllTimers, SelectTimer, NudgeActiveTimer, ShowMessage, HideMessage,
                                    FlashDisplays, SetBlackout>;

}  // namespace pacelark
