/*
 * Checks when the updating timer provider notifies its listeners, using a fake clock that tests
 * move by hand. A running record has two moments of interest, the start of the warning and the
 * start of overtime, and one timer at a time is armed for the next of them. In these cases the
 * warning starts when a fifth of the duration is left. Listening arms the timer, and the end of
 * the last subscription cancels it.
 */
#include "engine/updating_timer.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::FakeClock;

namespace {

MTimerControllerPtr timer(Duration duration, std::optional<Duration> remaining, std::optional<Instant> started,
                          std::optional<Instant> stopped = std::nullopt)
{
    return std::make_shared<const MTimerController>(duration, remaining, started, stopped);
}

struct Watch {
    Watch(state::Container& c, const MTimerControllerPtr& record)
        : sub(state::listen(c, updatingTimerProvider(record), [this](auto*, auto&) { ++emissions; }))
    {
    }
    // Declared before sub, so that it is initialised before the callback that counts into it can
    // be registered.
    int emissions = 0;
    state::Subscription sub;
};

}  // namespace

TEST(UpdatingTimer, ReEmitsExactlyAtTheWarningAndTheOvertimeMoments)
{
    FakeClock clock;
    state::Container c;
    Watch w(c, timer(10min, std::nullopt, clock.now()));
    // Ten minutes with a fifth left is eight minutes in; overtime follows two minutes later.
    EXPECT_EQ(clock.nextDelay(), Duration(8min));
    clock.advance(8min - 1us);
    EXPECT_EQ(w.emissions, 0);
    clock.advance(1us);
    EXPECT_EQ(w.emissions, 1);
    EXPECT_EQ(clock.nextDelay(), Duration(2min));
    clock.advance(2min);
    EXPECT_EQ(w.emissions, 2);
    EXPECT_EQ(clock.pendingTimers(), 0) << "nothing changes after overtime";
}

// A remote document may hold any duration: a phase change months away is still caught at its
// moment, though the event loop takes no single timer longer than about 24.8 days.
TEST(UpdatingTimer, PhaseChangesBeyondTheEventLoopsLongestTimerComeOnTime)
{
    using Days = std::chrono::duration<std::int64_t, std::ratio<86400>>;
    FakeClock clock;
    state::Container c;
    {
        Watch w(c, timer(Days(100), std::nullopt, clock.now()));
        // Eighty days take at least four pieces of up to 24.8 days, and none of their ends may
        // reach the listener.
        clock.advance(Days(80) - 1us);
        EXPECT_EQ(w.emissions, 0) << "no early firing at the end of a piece";
        clock.advance(1us);
        EXPECT_EQ(w.emissions, 1) << "warning at 80 days";
        // Ten of the twenty days between warning and overtime, so a piece is pending when the
        // watch ends.
        clock.advance(Days(10));
    }
    c.flush();
    EXPECT_EQ(clock.pendingTimers(), 0) << "leaving between pieces cancels what is left";
}

TEST(UpdatingTimer, RecordsThatDoNotRunNeverGetATimer)
{
    FakeClock clock;
    const Instant now = clock.now();
    // Idle has no start, paused has a stop, and the last began 12 s ago with a length of 10 s, so
    // no phase change lies ahead of them.
    const MTimerControllerPtr records[] = {
        timer(10s, std::nullopt, std::nullopt),                 // idle
        timer(10s, std::nullopt, now - 3s, now - 1s),           // paused
        timer(10s, std::nullopt, now - 12s),                    // already over
    };
    state::Container c;
    for (const auto& r : records) {
        Watch w(c, r);
        EXPECT_EQ(clock.pendingTimers(), 0);
    }
}

TEST(UpdatingTimer, StartedInWarningFiresOnceAtTheEnd)
{
    FakeClock clock;
    state::Container c;
    // Nine of ten seconds are gone and the warning began at eight, which leaves only overtime to
    // wait for.
    Watch w(c, timer(10s, std::nullopt, clock.now() - 9s));
    EXPECT_EQ(clock.nextDelay(), Duration(1s));
    clock.advance(1s);
    EXPECT_EQ(w.emissions, 1);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(UpdatingTimer, AnEarlyFiringReArmsFromTheClock)
{
    FakeClock clock;
    state::Container c;
    Watch w(c, timer(10s, std::nullopt, clock.now()));
    clock.advance(3s);
    // Fires the timer meant for 8 s at 3 s. The listener is still told once, and the new delay is
    // worked out from the clock: 8 - 3 = 5 s.
    ASSERT_TRUE(clock.fireNextEarly());  // as if the clock had been set back
    EXPECT_EQ(w.emissions, 1);
    EXPECT_EQ(clock.nextDelay(), Duration(5s)) << "the warning is still ahead";
    clock.advance(5s);
    EXPECT_EQ(w.emissions, 2);
}

TEST(UpdatingTimer, TheLastWatcherLeavingCancelsThePendingTimer)
{
    FakeClock clock;
    state::Container c;
    auto record = timer(10s, std::nullopt, clock.now());
    {
        Watch w(c, record);
        EXPECT_EQ(clock.pendingTimers(), 1);
    }
    // The cancellation is checked only after the event loop has run.
    pacelark::testing::drainEvents();
    EXPECT_EQ(clock.pendingTimers(), 0);
    // The clock has not moved, so both records hold the same values; providers are told apart by
    // the record object.
    EXPECT_NE(updatingTimerProvider(record), updatingTimerProvider(timer(10s, std::nullopt, clock.now())))
        << "an equal-looking record is another member";
}
