// What the operator's schedule commands mean for a schedule as it stands (the keys and remote
// control decide here): toggle, the timer Up and Down select, the timer R resets.
#include "engine/schedule_commands.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;

namespace {

// `shape`: one letter per timer: i(dle), r(unning), p(aused); `active` the active index.
ScheduleState schedule(const std::string& shape, std::optional<int> active)
{
    ScheduleState state;
    const Instant start = Instant(std::chrono::seconds(1'766'000'000));
    for (char c : shape) {
        MTimerControllerPtr timer = std::make_shared<const MTimerController>(
            5min, std::nullopt, c == 'i' ? std::nullopt : std::optional(start),
            c == 'p' ? std::optional(start + 1min) : std::nullopt);
        state.timers.push_back({timer, std::nullopt});
    }
    state.activeIndex = active;
    return state;
}

}  // namespace

TEST(ScheduleCommands, EachCommandFindsItsTimerOrNothing)
{
    struct Case {
        const char* shape;
        std::optional<int> active;
        std::optional<std::pair<bool, int>> toggle;  // pause?, index
        std::optional<int> up, down, reset;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"iii", std::nullopt, {{false, 0}}, 2, 0, std::nullopt},   // none active: the ends
        {"iii", 0, {{false, 0}}, std::nullopt, 1, std::nullopt},   // the first stays first
        {"iri", 1, {{true, 1}}, 0, 2, 1},                           // running: pause, resettable
        {"iip", 2, {{false, 2}}, 1, std::nullopt, 2},              // paused: start again
        {"iii", 7, {{false, 0}}, 2, 0, std::nullopt},              // an index past the end is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " active " + (c.active ? std::to_string(*c.active) : "none"));
        const ScheduleState state = schedule(c.shape, c.active);
        const auto toggle = toggleCommand(state);
        EXPECT_EQ(toggle.has_value(), c.toggle.has_value());
        if (toggle && c.toggle) {
            EXPECT_EQ(toggle->pause, c.toggle->first);
            EXPECT_EQ(toggle->index, c.toggle->second);
        }
        EXPECT_EQ(adjacentTimer(state, -1), c.up);
        EXPECT_EQ(adjacentTimer(state, 1), c.down);
        EXPECT_EQ(resettableActiveTimer(state), c.reset);
        EXPECT_EQ(anyTimerStarted(state), std::string(c.shape).find_first_of("rp") != std::string::npos);
    }
}
