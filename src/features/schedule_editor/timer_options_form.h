#pragma once

#include "models/timer_options.h"

#include <string>
#include <variant>

namespace pacelark {

// The options of one timer as its options dialog shows them: thresholds in the duration
// fields' HH:MM:SS form (empty: the default), the hard-out and fixed-start times as HH:MM
// (empty: none).
struct TimerOptionsTexts {
    std::string warning;
    std::string final;
    std::string hardOut;
    AtZero atZero = AtZero::overtime;
    std::string fixedStart;
    // How it counts; for a count-up whether its duration is a limit, for a time of day the
    // time as HH:MM.
    TimerKind kind = TimerKind::countdown;
    bool countUpLimit = false;
    std::string target;
    friend bool operator==(const TimerOptionsTexts&, const TimerOptionsTexts&) = default;
};

TimerOptionsTexts optionsTexts(const TimerOptions& options);

// The options the texts give for a timer of `duration`, or why they cannot be taken, in words
// for the dialog: a threshold that is not a duration or is longer than the timer, a final time
// that would come before the warning, a hard-out or fixed-start time or a time to count to that
// is not a time of day.
std::variant<TimerOptions, std::string> readOptionsTexts(const TimerOptionsTexts& texts, Duration duration);

// A short line for the editor's row, empty without options: "warns at 05:00 · final at 01:00
// · starts 10:00 · ends 10:45 · then the next timer".
std::string optionsSummary(const TimerOptions& options);

}  // namespace pacelark
