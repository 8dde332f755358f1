// The chimes of a followed timer: each instant chimes once, exactly when it comes; instants
// already behind stay quiet unless just crossed; the settings decide whether and how loud.
#include "engine/chime_schedule.h"
#include "support/fake_clock.h"
#include "support/recording_chime_player.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::FakeClock;
using pacelark::testing::RecordingChimePlayer;

namespace {

// The volume is a percentage: 80 reaches the player as 0.8.
constexpr ChimeSettings kOn{true, 80};

// One call of follow(), at `when` after the start, with instants relative to the start.
struct Follow {
    Duration when;
    // A negative offset is an instant already behind at the start, and nullopt means the timer has
    // no such instant.
    std::optional<Duration> wrapUp;
    std::optional<Duration> zero;
};

// A chime heard: which, and when after the start.
struct Heard {
    ChimeKind kind;
    Duration when;
    friend bool operator==(const Heard&, const Heard&) = default;
    // GoogleTest finds this by argument-dependent lookup and uses it to print the lists when a
    // case fails.
    friend void PrintTo(const Heard& h, std::ostream* out)
    {
        *out << (h.kind == ChimeKind::wrapUp ? "wrap-up" : "zero") << " at " << h.when.count() << " us";
    }
};

// Runs the follows in order, then a minute more, and returns what was heard.
std::vector<Heard> run(const std::vector<Follow>& follows)
{
    // The schedule is given neither clock nor player as an argument, so both are set up before it
    // and outlive it.
    FakeClock clock;
    RecordingChimePlayer player;
    const Instant start = clock.now();
    const auto at = [&](std::optional<Duration> offset) -> std::optional<Instant> {
        return offset ? std::optional<Instant>(start + *offset) : std::nullopt;
    };
    {
        ChimeSchedule schedule(kOn);
        for (const Follow& f : follows) {
            // advance() takes a length of time, so the target is turned into the distance from
            // now: follows at 0 s and 5 s advance by 0 and then 5 s. The follows of a case must
            // therefore be in time order.
            clock.advance(start + f.when - clock.now());
            schedule.follow(at(f.wrapUp), at(f.zero));
        }
        // This ends one minute after the start, whatever the time of the last follow. The latest
        // instant in the cases is 40 s; one beyond 60 s would go unheard. It has to happen while
        // the schedule still exists, since destroying it cancels what is pending.
        clock.advance(start + 1min - clock.now());
    }
    std::vector<Heard> heard;
    for (const auto& p : player.played)
        heard.push_back({p.kind, p.at - start});
    return heard;
}

}  // namespace

TEST(ChimeSchedule, EachInstantChimesOnceExactlyWhenItComes)
{
    using enum ChimeKind;
    // The cases fix the edge of "just crossed": 499 ms behind still chimes, at the moment of the
    // follow, while 500 ms behind is quiet. They also show that a chimed instant is remembered:
    // the wrap-up at 10 s, followed again at 10.2 s after a gap, is only 200 ms behind and yet
    // stays quiet. A different instant counts as new, so a wrap-up moved from 10 s to 20 s chimes
    // at both.
    const struct {
        const char* name;
        std::vector<Follow> follows;
        std::vector<Heard> heard;
    } cases[] = {
        {"upcoming instants chime at their instants",
         {{0s, 10s, 30s}},
         {{wrapUp, 10s}, {zero, 30s}}},
        {"only the instants there are",
         {{0s, std::nullopt, 10s}},
         {{zero, 10s}}},
        {"instants behind when followed stay quiet",
         {{0s, -20s, -500ms}},
         {}},
        {"an instant crossed just now chimes at once",
         {{0s, -499ms, 10s}},
         {{wrapUp, 0s}, {zero, 10s}}},
        {"following the same instants again, before, at and after them, chimes once",
         {{0s, 10s, 30s}, {5s, 10s, 30s}, {10s, 10s, 30s}, {10s + 100ms, 10s, 30s}, {40s, 10s, 30s}},
         {{wrapUp, 10s}, {zero, 30s}}},
        {"an instant that comes back after none chimes no more",
         {{0s, 10s, 30s}, {10s + 100ms, std::nullopt, std::nullopt}, {10s + 200ms, 10s, 35s}},
         {{wrapUp, 10s}, {zero, 35s}}},
        {"changed instants chime at the new instants only",
         {{0s, 10s, 30s}, {5s, 15s, 40s}},
         {{wrapUp, 15s}, {zero, 40s}}},
        {"time added after the wrap-up brings it round again",
         {{0s, 10s, 30s}, {12s, 20s, 40s}},
         {{wrapUp, 10s}, {wrapUp, 20s}, {zero, 40s}}},
        {"no instants any more (paused, reset) cancel what was coming",
         {{0s, 10s, 30s}, {5s, std::nullopt, std::nullopt}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.follows), c.heard);
    }
}

TEST(ChimeSchedule, PlaysAsTheSettingsAreWhenAChimeIsDue)
{
    // Being off and having volume 0 differ: off plays nothing, while volume 0 still plays both
    // chimes, at 0.0.
    const struct {
        ChimeSettings settings;
        std::vector<double> volumes;  // one per chime heard
    } cases[] = {
        {{false, 80}, {}},
        {{true, 80}, {0.8, 0.8}},
        {{true, 35}, {0.35, 0.35}},
        {{true, 100}, {1.0, 1.0}},
        {{true, 0}, {0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "on " << c.settings.on << ", volume " << c.settings.volume);
        FakeClock clock;
        RecordingChimePlayer player;
        ChimeSchedule schedule(kOn);
        schedule.follow(clock.now() + 1s, clock.now() + 2s);
        // The settings change after the instants were followed, so the expected volumes hold only
        // if they are read when a chime falls due, not when it is scheduled.
        schedule.setSettings(c.settings);
        clock.advance(3s);
        std::vector<double> volumes;
        for (const auto& p : player.played)
            volumes.push_back(p.volume);
        // The doubles are compared exactly. 35 / 100 gives the same double as the literal 0.35,
        // but another way of scaling, such as multiplying by 0.01, can differ in the last bit.
        EXPECT_EQ(volumes, c.volumes);
    }

    // Here the chimes are off as the first instant passes and turned on at that very moment. The
    // missed chime is not made up for, though it is 0 ms behind.
    FakeClock clock;
    RecordingChimePlayer player;
    ChimeSchedule schedule({false, 80});
    schedule.follow(clock.now() + 1s, clock.now() + 2s);
    clock.advance(1s);
    schedule.setSettings({true, 50});
    clock.advance(1s);
    ASSERT_EQ(player.played.size(), 1u) << "turned on between the two, only the second chimes";
    EXPECT_EQ(player.played[0].kind, ChimeKind::zero);
}

// The corrected clock can be slewed while a timer waits, so a timer may fire before its
// instant; after the computer slept it fires long after.
TEST(ChimeSchedule, AnEarlyFiringWaitsForTheInstantAndOneFarTooLateStaysQuiet)
{
    {
        FakeClock clock;
        RecordingChimePlayer player;
        ChimeSchedule schedule(kOn);
        const Instant zero = clock.now() + 10s;
        schedule.follow(std::nullopt, zero);
        clock.advance(9s);
        // Fires the timer at 9 s, a second before its instant. The schedule must stay quiet and
        // wait again, because a firing simply dropped would lose the chime.
        ASSERT_TRUE(clock.fireNextEarly());
        EXPECT_TRUE(player.played.empty());
        clock.advance(1s);
        ASSERT_EQ(player.played.size(), 1u);
        EXPECT_EQ(player.played[0].at, zero);
    }
    {
        FakeClock clock;
        RecordingChimePlayer player;
        ChimeSchedule schedule(kOn);
        schedule.follow(clock.now() + 10s, clock.now() + 20s);
        // The clock jumps past both instants, and the 1 us step after it gives the overdue timers
        // their turn. They find their instants almost an hour behind, play nothing and leave no
        // timer waiting.
        clock.set(clock.now() + 1h);
        clock.advance(1us);
        EXPECT_TRUE(player.played.empty()) << "chimes of an hour ago";
        EXPECT_EQ(clock.pendingTimers(), 0);
    }
}

TEST(ChimeSchedule, GoingAwayCancelsWhatWasComing)
{
    FakeClock clock;
    RecordingChimePlayer player;
    {
        ChimeSchedule schedule(kOn);
        schedule.follow(clock.now() + 1s, clock.now() + 2s);
        // One timer waits for each instant. Both must go with the schedule, or they would later
        // call into a destroyed object.
        EXPECT_EQ(clock.pendingTimers(), 2);
    }
    EXPECT_EQ(clock.pendingTimers(), 0);
    clock.advance(3s);
    EXPECT_TRUE(player.played.empty());
}
