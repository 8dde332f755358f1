// What would stop if the app ended now: a table of situations and what each names.
#include "engine/activity/stops_with_app.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;

namespace {

// A fixed moment, exactly 20000 days after the epoch of the clock, so no case depends on when the
// tests run.
const Instant kNow = Instant(std::chrono::hours(24 * 20000));

// Started a minute ago with `left` to go from now.
MTimerControllerPtr running(Duration left)
{
    // The remaining time is given as of the start, so the minute already run is added back:
    // running(4min) started with 5 minutes and has 4 left at kNow, while running(-5s) started with
    // 55 seconds and passed zero 5 seconds ago.
    return std::make_shared<const MTimerController>(10min, left + 1min, kNow - 1min, std::nullopt);
}
// A stop moment after the start is what makes it paused; idle() has neither.
MTimerControllerPtr paused() { return std::make_shared<const MTimerController>(10min, 4min, kNow - 6min, kNow - 1min); }
MTimerControllerPtr idle() { return std::make_shared<const MTimerController>(10min); }

TimerOptions atZero(AtZero action, std::optional<TimeOfDay> hardOut = std::nullopt)
{
    TimerOptions options;
    options.atZero = action;
    options.hardOut = hardOut;
    return options;
}

// The defaults describe an app with no next entry that serves nothing, so a case spells out only
// what it is about.
AppActivity activity(MTimerControllerPtr timer, TimerOptions options = {}, bool hasNext = false, bool remote = false,
                     bool share = false)
{
    AppActivity a;
    a.activeTimer = std::move(timer);
    a.activeOptions = options;
    a.hasNextEntry = hasNext;
    a.remoteServing = remote;
    a.shareServing = share;
    return a;
}

}  // namespace

TEST(StopsWithApp, OnlyWhatTheControllerWouldStillHaveToDoOrServe)
{
    using S = StopsWithApp;
    struct Case {
        const char* situation;
        AppActivity activity;
        std::vector<StopsWithApp> expected;
    };
    // The lists are compared with their order. The last row also has a next entry, yet expects no
    // nextTimerStart, because its timer holds at zero.
    const std::vector<Case> cases{
        {"nothing runs", activity(nullptr), {}},
        {"an idle timer that would start the next", activity(idle(), atZero(AtZero::next), true), {}},
        {"a running timer that counts on into overtime", activity(running(4min), atZero(AtZero::overtime), true), {}},
        {"a running timer that starts the next at zero", activity(running(4min), atZero(AtZero::next), true), {S::nextTimerStart}},
        {"the same with an end time of day", activity(running(4min), atZero(AtZero::next, TimeOfDay{12, 30}), true),
         {S::nextTimerStart}},
        {"the last timer, with no next to start", activity(running(4min), atZero(AtZero::next), false), {}},
        {"a running timer that holds at zero", activity(running(4min), atZero(AtZero::hold), false), {S::holdAtZero}},
        {"a paused timer that would start the next", activity(paused(), atZero(AtZero::next), true), {}},
        {"a timer past its zero already (its step is taken)", activity(running(-5s), atZero(AtZero::next), true), {}},
        {"remote control serving", activity(nullptr, {}, false, true, false), {S::remoteControl}},
        {"the local share serving", activity(nullptr, {}, false, false, true), {S::localShare}},
        {"everything at once, in a fixed order", activity(running(1s), atZero(AtZero::hold), true, true, true),
         {S::holdAtZero, S::remoteControl, S::localShare}},
    };
    // This must be the same kNow the timers were built from, or the time left would no longer be
    // what each row says.
    for (const auto& c : cases)
        EXPECT_EQ(whatStopsWithApp(c.activity, kNow), c.expected) << c.situation;
}
