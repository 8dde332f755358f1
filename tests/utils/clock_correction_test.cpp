#include "utils/clock_correction.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace pacelark {
namespace {

using Outcome = ClockOffsetEstimator::Outcome;

// A corrector installed on the clock seam over a fake clock, removed again at the end.
class ClockCorrectorTest : public ::testing::Test {
protected:
    ClockCorrectorTest() { clock::setCorrection(corrector); }
    ~ClockCorrectorTest() override { clock::setCorrection(nullptr); }

    // An answer from a database whose clock is `offset` behind the local one, over a round
    // trip too short to matter.
    Outcome answer(Duration offset)
    {
        const Instant local = clock::localNow();
        return corrector->addSample({local, local - offset, local});
    }

    // Lets any slew finish.
    void settle() { local.advance(1min); }

    // A fresh correction in use, already settled on `before` when there is one.
    void startFrom(std::optional<Duration> before)
    {
        corrector = std::make_shared<ClockCorrector>();
        clock::setCorrection(corrector);
        if (before) {
            answer(*before);
            settle();
        }
    }

    // Moves both clocks on in steps of 1 ms for `span`, requiring the corrected time to run
    // at 0.9 to 1.1 times the local rate throughout; returns when the applied offset first
    // reached `target`, measured from the start.
    std::optional<Duration> runFor(Duration span, Duration target)
    {
        std::optional<Duration> reached;
        Instant before = clock::now();
        for (Duration t = 0ms; t < span;) {
            local.advance(1ms);
            t += 1ms;
            const Instant after = clock::now();
            if (after - before < 900us || after - before > 1100us) {
                ADD_FAILURE() << "the corrected clock moved " << (after - before).count() << " us in 1 ms, at "
                              << t.count() << " us";
                return std::nullopt;
            }
            before = after;
            if (!reached && corrector->appliedOffset() == target)
                reached = t;
        }
        return reached;
    }

    testing::FakeClock local;
    std::shared_ptr<ClockCorrector> corrector = std::make_shared<ClockCorrector>();
};

TEST_F(ClockCorrectorTest, WithoutAnswersNothingIsCorrectedAndTheLastEstimateStaysWhileOffline)
{
    EXPECT_FALSE(corrector->estimate());
    EXPECT_EQ(clock::now(), clock::localNow());
    local.advance(1h);
    EXPECT_EQ(clock::now(), clock::localNow());

    answer(4200ms);
    local.advance(6h);
    EXPECT_EQ(clock::localNow() - clock::now(), 4200ms) << "no answers for hours: the correction stays";
}

TEST_F(ClockCorrectorTest, SmallChangesAreSlewedAndTheCorrectedTimeNeverRunsBack)
{
    struct SlewCase {
        std::string name;
        std::optional<Duration> before;  // the settled estimate first, if any
        Duration after;
        Duration expectedTime;  // ten times the change
    };
    const SlewCase cases[] = {
        {"first estimate, this computer ahead: the corrected clock runs slow", std::nullopt, 800ms, 8s},
        {"first estimate, this computer behind: the corrected clock runs fast", std::nullopt, -800ms, 8s},
        {"growing", 3s, 3500ms, 5s},
        {"shrinking", 3s, 2100ms, 9s},
        // 9.99999 s, seen at the next whole millisecond.
        {"through zero, just under the limit", 400ms, -599999us, 10s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startFrom(c.before);
        if (c.before) {
            ASSERT_EQ(clock::localNow() - clock::now(), *c.before);
        }
        const Instant correctedStart = clock::now();
        ASSERT_EQ(answer(c.after), Outcome::Added);
        EXPECT_EQ(clock::now(), correctedStart) << "nothing moves at the moment of the change";

        const auto reached = runFor(c.expectedTime + 1s, c.after);
        ASSERT_TRUE(reached) << "never reached the target";
        EXPECT_EQ(*reached, c.expectedTime);
        EXPECT_EQ(clock::localNow() - clock::now(), c.after);
    }
}

TEST_F(ClockCorrectorTest, AChangeDuringASlewContinuesFromWhereTheClockIs)
{
    answer(800ms);
    ASSERT_FALSE(runFor(2s, 800ms));
    ASSERT_EQ(corrector->appliedOffset(), 200ms);

    const Instant before = clock::now();
    answer(0ms);
    EXPECT_EQ(clock::now(), before) << "neither back to zero nor on to the old target";
    const auto reached = runFor(3s, 0ms);
    ASSERT_TRUE(reached);
    EXPECT_EQ(*reached, 2s);
}

TEST_F(ClockCorrectorTest, LargeChangesApplyAtOnce)
{
    struct StepCase {
        std::string name;
        std::optional<Duration> before;
        Duration after;
        int answers;  // a far answer waits for a second that agrees
    };
    const StepCase cases[] = {
        {"first estimate", std::nullopt, 4200ms, 1},
        {"first estimate, exactly the limit", std::nullopt, -1s, 1},
        {"a change of exactly the limit", 500ms, -500ms, 1},
        {"+5 s", 250ms, 5250ms, 2},
        {"-10 min", 250ms, 250ms - 10min, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startFrom(c.before);
        for (int i = 1; i < c.answers; ++i) {
            answer(c.after);
            EXPECT_EQ(clock::localNow() - clock::now(), c.before.value_or(0s)) << "not yet confirmed";
        }
        answer(c.after);
        EXPECT_EQ(clock::localNow() - clock::now(), c.after);
        local.advance(1ms);
        EXPECT_EQ(clock::localNow() - clock::now(), c.after);
    }
}

TEST_F(ClockCorrectorTest, ASetLocalClockIsUndoneOnceTwoAnswersAgree)
{
    // This computer's clock runs `ahead` of the database's; then the user sets it 5 s on.
    Duration ahead = 300ms;
    auto database = [&] { return clock::localNow() - ahead; };
    auto answerFromDatabase = [&] {
        const Instant l = clock::localNow();
        return corrector->addSample({l, database(), l});
    };
    answerFromDatabase();
    settle();
    ASSERT_EQ(clock::now(), database());

    local.set(local.now() + 5s);
    ahead += 5s;
    EXPECT_EQ(clock::now(), database() + 5s) << "off until the answers come";
    EXPECT_EQ(answerFromDatabase(), Outcome::JumpSuspected);
    EXPECT_EQ(clock::now(), database() + 5s);
    local.advance(500ms);
    EXPECT_EQ(answerFromDatabase(), Outcome::JumpConfirmed);
    EXPECT_EQ(clock::now(), database()) << "back on the database's clock at once";
}

}  // namespace
}  // namespace pacelark
