#include "models/errors.h"
#include "models/json_text.h"
#include "models/schedule_state.h"
#include "test_time.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using pacelark::MTimerController;
using pacelark::MTimerControllerPtr;
using pacelark::ScheduleState;
using pacelark::TimerState;
using pacelark::testing::ScopedTimeZone;
using pacelark::testing::utc;

namespace {

MTimerControllerPtr timer(pacelark::Duration duration, std::optional<pacelark::Duration> remaining = std::nullopt,
                          std::optional<pacelark::Instant> started = std::nullopt)
{
    return std::make_shared<const MTimerController>(duration, remaining, started);
}

ScheduleState talk()
{
    return ScheduleState{"Talk", {TimerState{timer(60s), "Intro"}, TimerState{timer(5min), std::nullopt}}, 1};
}

TEST(ScheduleStateMapFormTest, WritesMembersInOrderLeavingOutAbsentOnes)
{
    ScopedTimeZone zone(pacelark::testing::kUtc);
    ScheduleState state = talk();
    state.timers[1].timer = timer(5min, 2min, utc(2024, 3, 1, 10, 0, 0, 500));
    EXPECT_EQ(pacelark::toJsonText(ScheduleState::toMap(state)),
              R"({"name":"Talk","timers":[)"
              R"({"timer":{"duration":60000,"remaining_duration":null,"started":null,"stopped":null},"name":"Intro"},)"
              R"({"timer":{"duration":300000,"remaining_duration":120000,"started":"2024-03-01T10:00:00.000500",)"
              R"("stopped":null}}],"activeIndex":1})");
    const ScheduleState empty{"Empty", {}, std::nullopt};
    EXPECT_EQ(empty.asMap().dump(), R"({"name":"Empty","timers":[]})");
}

TEST(ScheduleStateMapFormTest, ReadsStoredTextOfOtherVersionsAndRoundTrips)
{
    ScopedTimeZone zone(pacelark::testing::kUtc);
    const auto stored = pacelark::parseMapText(
        R"({"activeIndex":null,"name":"Talk","timers":[{"name":null,"timer":{"duration":1000,)"
        R"("remaining_duration":-250,"started":"2024-03-01T10:00:00Z","stopped":"2024-03-01T10:00:02.5"}}]})");
    const ScheduleState state = ScheduleState::fromMap(stored);
    EXPECT_EQ(state.name, "Talk");
    EXPECT_FALSE(state.activeIndex);
    ASSERT_EQ(state.timers.size(), 1u);
    EXPECT_FALSE(state.timers[0].name);
    EXPECT_EQ(state.timers[0].timer->remainingDuration(), -250ms);
    EXPECT_EQ(state.timers[0].timer->stopped(), utc(2024, 3, 1, 10, 0, 2, 500000));

    EXPECT_TRUE(ScheduleState::fromMap(ordered_json::parse(R"({"name":"A"})")).timers.empty());
    EXPECT_TRUE(ScheduleState::fromMap(ordered_json::parse(R"({"name":"A","timers":null})")).timers.empty());

    const ScheduleState original = talk();
    const ScheduleState back = ScheduleState::fromMap(pacelark::parseMapText(pacelark::toJsonText(original.asMap())));
    EXPECT_EQ(back, original);
    EXPECT_EQ(back.asMap(), original.asMap());
}

TEST(ScheduleStateMapFormTest, RejectsDamagedStoredState)
{
    const std::pair<const char*, bool> cases[] = {  // text, whether a RangeError rather than a TypeError
        {R"({})", false},
        {R"({"name":null})", false},
        {R"({"name":5})", false},
        {R"({"name":"A","timers":{}})", false},
        {R"({"name":"A","timers":[5]})", false},
        {R"({"name":"A","timers":[{}]})", false},
        {R"({"name":"A","timers":[{"timer":null}]})", false},
        {R"({"name":"A","timers":[{"timer":[]}]})", false},
        {R"({"name":"A","timers":[{"timer":{"duration":1},"name":3}]})", false},
        {R"({"name":"A","activeIndex":"1"})", false},
        {R"({"name":"A","activeIndex":1.0})", false},
        {R"({"name":"A","activeIndex":4294967296})", true},
    };
    for (const auto& [text, range] : cases) {
        const auto map = ordered_json::parse(text);
        if (range)
            EXPECT_THROW(ScheduleState::fromMap(map), pacelark::RangeError) << text;
        else
            EXPECT_THROW(ScheduleState::fromMap(map), pacelark::TypeError) << text;
    }
    EXPECT_THROW(ScheduleState::fromMap(ordered_json::parse(R"({"name":"A","timers":[{"timer":{"duration":1,"started":"x"}}]})")),
                 pacelark::FormatError);
}

TEST(ScheduleStateTest, EqualityLooksAtDurationsNamesAndTheActiveIndexOnly)
{
    pacelark::testing::FakeClock clock;
    const ScheduleState base = talk();
    ScheduleState running = base;
    running.timers[0].timer = base.timers[0].timer->playing();
    EXPECT_EQ(running, base);
    EXPECT_EQ(running.hash(), base.hash());

    const std::pair<const char*, std::function<void(ScheduleState&)>> changes[] = {
        {"name", [](ScheduleState& s) { s.name = "Other"; }},
        {"duration", [](ScheduleState& s) { s.timers[0].timer = timer(61s); }},
        {"timer name", [](ScheduleState& s) { s.timers[0].name = "intro"; }},
        {"absent vs empty name", [](ScheduleState& s) { s.timers[1].name = ""; }},
        {"active index", [](ScheduleState& s) { s.activeIndex = 0; }},
        {"no active index", [](ScheduleState& s) { s.activeIndex.reset(); }},
        {"fewer entries", [](ScheduleState& s) { s.timers.pop_back(); }},
    };
    for (const auto& [what, change] : changes) {
        ScheduleState changed = base;
        change(changed);
        EXPECT_NE(changed, base) << what;
    }
    const std::unordered_set<ScheduleState> set{base, running};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(std::hash<TimerState>{}(TimerState{timer(1s), std::nullopt}),
              std::hash<TimerState>{}(TimerState{timer(1s, 0s), std::nullopt}));
}

TEST(ScheduleStateTest, ActiveTimerReadsAndWritesTheActiveEntryOnly)
{
    ScheduleState state = talk();
    EXPECT_EQ(state.activeTimer(), state.timers[1].timer);
    const auto replacement = timer(5min, 1min);
    state.setActiveTimer(replacement);
    EXPECT_EQ(state.timers[1].timer, replacement);
    state.setActiveTimer(nullptr);
    EXPECT_EQ(state.timers[1].timer, replacement);

    const auto first = state.timers[0].timer;
    for (const std::optional<int> index : {std::optional<int>(), std::optional<int>(2), std::optional<int>(-1)}) {
        state.activeIndex = index;
        EXPECT_EQ(state.activeTimer(), nullptr);
        state.setActiveTimer(timer(1s));
        EXPECT_EQ(state.timers[0].timer, first);
        EXPECT_EQ(state.timers[1].timer, replacement);
    }
}

TEST(ScheduleStateTest, CopyWithReplacesOnlyTheGivenFields)
{
    const ScheduleState base = talk();
    const ScheduleState renamed = base.copyWith("Keynote");
    EXPECT_EQ(renamed.name, "Keynote");
    EXPECT_EQ(renamed.timers, base.timers);
    EXPECT_EQ(renamed.activeIndex, 1);
    const ScheduleState moved = base.copyWith(std::nullopt, std::vector<TimerState>{}, 0);
    EXPECT_EQ(moved.name, "Talk");
    EXPECT_TRUE(moved.timers.empty());
    EXPECT_EQ(moved.activeIndex, 0);
}

TEST(ScheduleStateTest, TextFormNamesEveryField)
{
    ScopedTimeZone zone(pacelark::testing::kUtc);
    const ScheduleState state{"Talk", {TimerState{timer(1s), "Intro"}}, std::nullopt};
    EXPECT_EQ(state.toString(),
              R"(ScheduleState(name: Talk, timers: [TimerState(timer: {"duration":1000,"remaining_duration":null,)"
              R"("started":null,"stopped":null}, name: Intro)], activeIndex: null))");
    EXPECT_TRUE(talk().toString().ends_with("], activeIndex: 1)")) << talk();
}

}  // namespace

namespace {

// When the show began is kept after the active index, only once it has begun; a running field,
// it takes no part in equality, as the timers' running fields do not.
TEST(ScheduleStateMapFormTest, TheShowsStartIsKeptWhenThereIsOneAndTakesNoPartInEquality)
{
    ScopedTimeZone zone(pacelark::testing::kUtc);
    ScheduleState state = talk();
    state.showStarted = utc(2027, 1, 5, 9, 2, 0);
    const auto map = state.asMap();
    EXPECT_EQ(map.dump().substr(map.dump().find("\"activeIndex\"")), R"("activeIndex":1,"showStarted":"2027-01-05T09:02:00.000"})");
    EXPECT_EQ(ScheduleState::fromMap(map).showStarted, state.showStarted);
    EXPECT_EQ(state, talk());
    EXPECT_EQ(state.copyWith("Renamed").showStarted, state.showStarted);
    EXPECT_EQ(talk().asMap().dump().find("showStarted"), std::string::npos);
}

}  // namespace
