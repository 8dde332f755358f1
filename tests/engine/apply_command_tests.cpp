// What each operator command comes to for a schedule as it stands: the one decision the keys,
// the page's buttons and remote control share.
#include "engine/apply_command.h"

#include "local_minute.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;

namespace {

// The single "now" of these tests: schedule() puts starts and stops before it, the end times are
// taken from it, and applyCommand is handed it, so the distances between them are the same on
// every run.
const Instant kNow = Instant(std::chrono::seconds(1'766'000'000));

// `shape`: one letter per timer: i(dle), r(unning), p(aused).
ScheduleState schedule(const std::string& shape, std::optional<int> active)
{
    // Letters are not checked: whatever is neither 'i' nor 'p' becomes a running timer. "ip" gives
    // timer 0 with no start, and timer 1 started two minutes before kNow and stopped one minute
    // before it, so paused after a minute.
    ScheduleState state;
    for (char c : shape) {
        const auto started = c == 'i' ? std::nullopt : std::optional(kNow - 2min);
        const auto stopped = c == 'p' ? std::optional(kNow - 1min) : std::nullopt;
        state.timers.push_back({std::make_shared<const MTimerController>(5min, std::nullopt, started, stopped), std::nullopt});
    }
    // Stored as given, without a range check, so that a row can hold an index past the last timer,
    // such as 7 with three timers.
    state.activeIndex = active;
    return state;
}

// The outcome as a short text, so that a table can name it: "start 1", "ask 0", "pause",
// "reset 2", "reset all", "select 0", "nudge 60s", "show saved flash", "hide", "flash",
// "blackout on", "unchanged <why>", "refused <why> <count>".
std::string describe(const CommandOutcome& outcome)
{
    // The return type is spelled out because some branches give a string literal and others a
    // std::string, which could not be deduced as one type.
    return std::visit(
        [](const auto& o) -> std::string {
            using O = std::decay_t<decltype(o)>;
            // The branches need `if constexpr`: members such as `index` exist on some outcomes
            // only, and a plain `if` would have to compile every branch for each of them. Only
            // fullLength leaves a mark in the text; a start that counts overtime reads like an
            // ordinary one.
            if constexpr (std::is_same_v<O, StartTimer>)
                return "start " + std::to_string(o.index) + (o.passed == PassedHardOut::fullLength ? " full" : "");
            else if constexpr (std::is_same_v<O, AskPassedHardOut>)
                return "ask " + std::to_string(o.index);
            else if constexpr (std::is_same_v<O, PauseTimer>)
                return "pause";
            else if constexpr (std::is_same_v<O, ResetTimer>)
                return "reset " + std::to_string(o.index);
            else if constexpr (std::is_same_v<O, ResetAllTimers>)
                return "reset all";
            else if constexpr (std::is_same_v<O, SelectTimer>)
                return "select " + std::to_string(o.index);
            else if constexpr (std::is_same_v<O, NudgeActiveTimer>)
                return "nudge " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(o.delta).count()) + "s";
            else if constexpr (std::is_same_v<O, ShowMessage>)
                return "show " + o.text + (o.flash ? " flash" : "");
            else if constexpr (std::is_same_v<O, HideMessage>)
                return "hide";
            else if constexpr (std::is_same_v<O, FlashDisplays>)
                return "flash";
            else if constexpr (std::is_same_v<O, SetBlackout>)
                return o.on ? "blackout on" : "blackout off";
            else if constexpr (std::is_same_v<O, Unchanged>) {
                switch (o.why) {
                case NothingToDo::noTimers: return "unchanged no timers";
                case NothingToDo::nothingToReset: return "unchanged nothing to reset";
                case NothingToDo::atTheEnd: return "unchanged at the end";
                case NothingToDo::zeroNudge: return "unchanged zero nudge";
                }
                // Reached only by a reason the switch does not list; the bare word then matches no
                // row of the tables, so the row fails.
                return "unchanged";
            } else {
                // Takes every outcome not named above, so a new outcome type without a matching
                // `why` and `count` stops compiling here.
                std::string why;
                switch (o.why) {
                case CommandRefusal::noSchedule: why = "no schedule"; break;
                case CommandRefusal::noSuchTimer: why = "no such timer"; break;
                case CommandRefusal::noActiveTimer: why = "no active timer"; break;
                case CommandRefusal::noSuchSavedMessage: why = "no such saved message"; break;
                }
                // The count is how many there are to choose from, not the index asked for: with
                // three timers, indexes 3, -1 and 5 each read "refused no such timer 3".
                return "refused " + why + " " + std::to_string(o.count);
            }
        },
        outcome);
}

}  // namespace

TEST(ApplyCommand, EachCommandComesToOneOutcome)
{
    struct Case {
        // An empty string differs from nullptr: it is a schedule without timers, where a start is
        // "unchanged no timers" rather than "refused no schedule 0".
        const char* shape;  // nullptr: no schedule
        std::optional<int> active;
        OperatorCommand command;
        const char* outcome;
    };
    // Indexes count from 0. A command without an index goes by the active timer, not the running
    // one: on "iri" with 0 active, a reset finds timer 0 idle and changes nothing though timer 1
    // runs, and a nudge with none active is refused. An index given outright resets even an idle
    // timer.
    const std::vector<Case> cases = {
        // start: the given timer, else the active one, else the first
        {"iii", std::nullopt, StartCommand{}, "start 0"},
        {"iii", 2, StartCommand{}, "start 2"},
        {"iii", 2, StartCommand{.index = 1}, "start 1"},
        {"iii", std::nullopt, StartCommand{.index = 3}, "refused no such timer 3"},
        {"iii", std::nullopt, StartCommand{.index = -1}, "refused no such timer 3"},
        {"", std::nullopt, StartCommand{}, "unchanged no timers"},
        {nullptr, std::nullopt, StartCommand{}, "refused no schedule 0"},
        // pause, toggle
        {"iri", 1, PauseCommand{}, "pause"},
        {nullptr, std::nullopt, PauseCommand{}, "refused no schedule 0"},
        {"iri", 1, ToggleCommand{}, "pause"},
        {"iip", 2, ToggleCommand{}, "start 2"},
        {"iii", std::nullopt, ToggleCommand{}, "start 0"},
        {"iii", 7, ToggleCommand{}, "start 0"},  // an active index past the end is none
        {"", std::nullopt, ToggleCommand{}, "unchanged no timers"},
        // reset: the given timer, or the active one once started
        {"iri", 1, ResetCommand{}, "reset 1"},
        {"iri", 0, ResetCommand{}, "unchanged nothing to reset"},
        {"iii", 0, ResetCommand{.index = 2}, "reset 2"},
        {"iii", 0, ResetCommand{.index = 5}, "refused no such timer 3"},
        {"ipi", 0, ResetAllCommand{}, "reset all"},
        {"iii", 0, ResetAllCommand{}, "unchanged nothing to reset"},
        // previous, next, select
        {"iii", std::nullopt, PreviousCommand{}, "select 2"},
        {"iii", std::nullopt, NextCommand{}, "select 0"},
        {"iii", 0, PreviousCommand{}, "unchanged at the end"},
        {"iii", 2, NextCommand{}, "unchanged at the end"},
        {"", std::nullopt, NextCommand{}, "unchanged no timers"},
        {"iii", 0, SelectCommand{.index = 2}, "select 2"},
        {"iii", 0, SelectCommand{.index = 3}, "refused no such timer 3"},
        // nudge
        {"iri", 1, NudgeCommand{.delta = 60s}, "nudge 60s"},
        {"iri", 1, NudgeCommand{.delta = -10s}, "nudge -10s"},
        {"iri", std::nullopt, NudgeCommand{.delta = 60s}, "refused no active timer 0"},
        {"iri", 1, NudgeCommand{}, "unchanged zero nudge"},
        // cues need no schedule
        {nullptr, std::nullopt, MessageCommand{.text = "Wrap up", .flash = true}, "show Wrap up flash"},
        {nullptr, std::nullopt, MessageCommand{.saved = 1}, "show Thanks"},
        {nullptr, std::nullopt, MessageCommand{.saved = 2}, "refused no such saved message 2"},
        {nullptr, std::nullopt, HideMessageCommand{}, "hide"},
        {nullptr, std::nullopt, FlashCommand{}, "flash"},
        {nullptr, std::nullopt, BlackoutCommand{}, "blackout on"},  // the displays are lit
        {nullptr, std::nullopt, BlackoutCommand{.on = false}, "blackout off"},
    };
    // Saved messages count from 0 too: 1 is "Thanks", and 2 is one past the end, refused with the
    // count 2.
    const std::vector<std::string> saved = {"Wrap up", "Thanks"};
    for (const Case& c : cases) {
        // Names the failing row. The shape is tested first because adding a null `const char*` to
        // a std::string is undefined.
        SCOPED_TRACE(std::string(commandName(c.command)) + " on " + (c.shape ? c.shape : "no schedule") + " active "
                     + (c.active ? std::to_string(*c.active) : "none"));
        // Built even for a row without a schedule, from an empty shape, and then left out of the
        // context. It is a local of the loop body because the context points to it during the
        // call.
        const ScheduleState state = schedule(c.shape ? c.shape : "", c.active);
        const CommandContext context{.schedule = c.shape ? &state : nullptr, .savedMessages = saved};
        EXPECT_EQ(describe(applyCommand(c.command, context, kNow)), c.outcome);
    }
}

// A start of a timer whose end time of day has passed asks, unless the command says what to
// do; a running timer's end is not asked about again, and an end still ahead starts at once.
TEST(ApplyCommand, AStartPastTheEndTimeAsksUnlessTheCommandSays)
{
    // Worked out from kNow instead of written as fixed times, since the time of day kNow falls on
    // depends on the computer's time zone.
    const auto passed = pacelark::testing::localMinuteOf(kNow - 10min).time;
    const auto ahead = pacelark::testing::localMinuteOf(kNow + 10min).time;
    struct Case {
        const char* shape;
        std::optional<int> active;
        TimeOfDay hardOut;
        OperatorCommand command;
        const char* outcome;
    };
    // Timer 1 alone has an end time. Idle or paused, it asks once that has passed; running, it
    // does not. A toggle with none active falls to timer 0, so it starts without asking.
    const std::vector<Case> cases = {
        {"ii", std::nullopt, passed, StartCommand{.index = 1}, "ask 1"},
        {"ii", std::nullopt, passed, ToggleCommand{}, "start 0"},  // the second timer's end, not the first's
        {"ii", 1, passed, ToggleCommand{}, "ask 1"},
        {"ip", 1, passed, StartCommand{}, "ask 1"},
        {"ii", std::nullopt, passed, StartCommand{.index = 1, .passed = PassedHardOut::fullLength}, "start 1 full"},
        {"ii", 1, passed, ToggleCommand{.passed = PassedHardOut::countOvertime}, "start 1"},
        {"ir", 1, passed, StartCommand{.index = 1}, "start 1"},
        {"ii", std::nullopt, ahead, StartCommand{.index = 1}, "start 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(commandName(c.command)) + " on " + c.shape + " ends " + c.hardOut.text());
        const ScheduleState state = schedule(c.shape, c.active);
        // One entry per timer, in the order of the shape's two letters: the first has no end time,
        // the second has the row's.
        const std::vector<TimerOptions> options = {TimerOptions{}, TimerOptions{.hardOut = c.hardOut}};
        const CommandContext context{.schedule = &state, .entryOptions = options};
        EXPECT_EQ(describe(applyCommand(c.command, context, kNow)), c.outcome);
    }
}

TEST(ApplyCommand, EveryCommandHasItsRemoteName)
{
    // The list is kept by hand: a new command goes unnoticed here until it is added to both the
    // commands and the names, at the same place in each.
    std::vector<std::string> names;
    for (const OperatorCommand& command :
         std::vector<OperatorCommand>{StartCommand{}, PauseCommand{}, ToggleCommand{}, ResetCommand{}, ResetAllCommand{},
                                      PreviousCommand{}, NextCommand{}, SelectCommand{}, NudgeCommand{}, MessageCommand{},
                                      HideMessageCommand{}, FlashCommand{}, BlackoutCommand{}})
        names.emplace_back(commandName(command));
    // Comparing whole vectors also catches a swapped or missing name. The parentheses around the
    // expected one keep the macro from splitting it at its commas.
    EXPECT_EQ(names, (std::vector<std::string>{"start", "pause", "toggle", "reset", "reset-all", "previous", "next",
                                               "select", "nudge", "message", "message/hide", "flash", "blackout"}));
}
