#include "utils/clock_offset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace pacelark {
namespace {

using Estimate = ClockOffsetEstimator::Estimate;
using Outcome = ClockOffsetEstimator::Outcome;

// Exchanges with a server whose clock is `offset` behind the local one; the server reads its
// clock when the request arrives.
struct Exchanges {
    Instant local{std::chrono::seconds(1'700'000'000)};
    Duration offset{};

    ClockSample next(Duration out, Duration back)
    {
        const ClockSample s{local, local + out - offset, local + out + back};
        local += out + back + 1s;
        return s;
    }
};

struct Delays {
    Duration out;
    Duration back;
};

struct EstimateCase {
    std::string name;
    Duration offset;
    std::vector<Delays> exchanges;
    Estimate expected;
};

TEST(ClockOffsetEstimator, TakesTheShortestRoundTripAndStaysWithinHalfOfIt)
{
    const EstimateCase cases[] = {
        {"symmetric", 4200ms, {{50ms, 50ms}, {50ms, 50ms}}, {4200ms, 50ms}},
        {"asymmetric: off by less than half the round trip", -3s, {{10ms, 190ms}}, {-2910ms, 100ms}},
        {"all of the round trip one way: off by exactly half", 700ms, {{0ms, 200ms}}, {800ms, 100ms}},
        {"odd microseconds: the bound rounds up", 0s, {{0us, 3us}}, {1us, 2us}},
        {"a slow outlier after the short one", 2s, {{10ms, 10ms}, {350ms, 50ms}}, {2s, 10ms}},
        {"a slow outlier before the short one", 2s, {{350ms, 50ms}, {10ms, 10ms}}, {2s, 10ms}},
        {"of equal round trips, the newest", 0s, {{1ms, 9ms}, {9ms, 1ms}, {20ms, 20ms}}, {-4ms, 5ms}},
        {"the shortest among several", -450ms,
         {{80ms, 20ms}, {30ms, 10ms}, {5ms, 1ms}, {100ms, 400ms}, {20ms, 20ms}}, {-452ms, 3ms}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClockOffsetEstimator estimator;
        Exchanges server{.offset = c.offset};
        for (const auto& d : c.exchanges)
            EXPECT_EQ(estimator.add(server.next(d.out, d.back)), Outcome::Added);
        ASSERT_TRUE(estimator.estimate());
        EXPECT_EQ(*estimator.estimate(), c.expected);
        EXPECT_EQ(estimator.offset(), c.expected.offset);
        const Duration error = estimator.offset() - c.offset;
        EXPECT_LE(error < 0s ? -error : error, estimator.estimate()->errorBound);
    }
}

TEST(ClockOffsetEstimator, WithoutUsableAnswersThereIsNoEstimateAndNoOffset)
{
    ClockOffsetEstimator estimator;
    EXPECT_FALSE(estimator.estimate());
    EXPECT_EQ(estimator.offset(), 0s);

    const Instant t(std::chrono::seconds(1'700'000'000));
    struct IgnoredCase {
        std::string name;
        ClockSample sample;
    };
    const IgnoredCase ignored[] = {
        {"answer before the request (clock set back meanwhile)", {t, t - 5s, t - 1ms}},
        {"round trip longer than 30 s", {t, t - 5s, t + 30s + 1us}},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(estimator.add(c.sample), Outcome::Ignored);
        EXPECT_FALSE(estimator.estimate());
        EXPECT_EQ(estimator.offset(), 0s);
    }

    EXPECT_EQ(estimator.add({t, t - 5s, t + 30s}), Outcome::Added) << "30 s is still usable";
    EXPECT_EQ(estimator.estimate(), (Estimate{20s, 15s}));
    EXPECT_EQ(estimator.add({t, t - 9s, t - 1s}), Outcome::Ignored);
    EXPECT_EQ(estimator.estimate(), (Estimate{20s, 15s})) << "an ignored answer leaves the estimate";
}

TEST(ClockOffsetEstimator, OldExchangesLeaveTheWindowSoASmallChangeIsTakenUp)
{
    // The best exchange is made, then the offset changes by less than a jump (a drifting or
    // gently corrected local clock): the old best stays until it leaves the window.
    struct WindowCase {
        std::string name;
        Duration pause;     // before each later exchange
        int stillOld;       // later exchanges that leave the old best in place
    };
    const WindowCase cases[] = {
        {"by count: the eighth later exchange pushes it out", 1s, 7},
        {"by age: an exchange more than 10 minutes later", 10min + 1s, 0},
        {"by age: one 9 minutes later keeps it, the next is 18 minutes later", 9min, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClockOffsetEstimator estimator;
        Exchanges server{.offset = 0s};
        estimator.add(server.next(1ms, 1ms));
        server.offset = 300ms;
        for (int i = 0; i < c.stillOld; ++i) {
            server.local += c.pause;
            ASSERT_EQ(estimator.add(server.next(20ms, 20ms)), Outcome::Added);
            ASSERT_EQ(estimator.estimate(), (Estimate{0s, 1ms})) << "after " << i + 1;
        }
        server.local += c.pause;
        ASSERT_EQ(estimator.add(server.next(20ms, 20ms)), Outcome::Added);
        EXPECT_EQ(estimator.estimate(), (Estimate{300ms, 20ms}));
    }
}

TEST(ClockOffsetEstimator, ASetLocalClockRestartsTheEstimateOnceTwoAnswersAgree)
{
    struct JumpCase {
        std::string name;
        Duration jump;  // the local clock is set by this much
        bool isJump;
    };
    // Bounds of 10 ms (the estimate) and 20 ms (the next answer): a jump needs more than 1.03 s.
    const JumpCase cases[] = {
        {"+5 s", 5s, true},
        {"-10 min", -10min, true},
        {"+3 days (woke with a wrong clock)", 72h, true},
        {"just over the margin", 1030ms + 1us, true},
        {"just within the margin", 1030ms, false},
        {"-800 ms", -800ms, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClockOffsetEstimator estimator;
        Exchanges server{.offset = 250ms};
        for (int i = 0; i < 3; ++i)
            estimator.add(server.next(10ms, 10ms));
        ASSERT_EQ(estimator.estimate(), (Estimate{250ms, 10ms}));

        server.local += c.jump;
        server.offset += c.jump;
        if (!c.isJump) {
            EXPECT_EQ(estimator.add(server.next(20ms, 20ms)), Outcome::Added);
            EXPECT_EQ(estimator.estimate(), (Estimate{250ms, 10ms}));
            continue;
        }
        EXPECT_EQ(estimator.add(server.next(20ms, 20ms)), Outcome::JumpSuspected);
        EXPECT_EQ(estimator.estimate(), (Estimate{250ms, 10ms})) << "one far answer is not enough";
        // Round trips longer than the old best's win now: the exchanges before the jump no
        // longer count.
        EXPECT_EQ(estimator.add(server.next(20ms, 20ms)), Outcome::JumpConfirmed);
        EXPECT_EQ(estimator.estimate(), (Estimate{250ms + c.jump, 20ms}));
        EXPECT_EQ(estimator.add(server.next(15ms, 15ms)), Outcome::Added);
        EXPECT_EQ(estimator.estimate(), (Estimate{250ms + c.jump, 15ms}));
    }
}

TEST(ClockOffsetEstimator, OneStrayAnswerIsForgottenWhenTheNextAgreesWithTheEstimate)
{
    ClockOffsetEstimator estimator;
    Exchanges server{.offset = 1s};
    estimator.add(server.next(10ms, 10ms));

    const Estimate before{1s, 10ms};
    auto stray = [&] {
        ClockSample s = server.next(10ms, 10ms);
        s.server -= 1h;
        return s;
    };
    EXPECT_EQ(estimator.add(stray()), Outcome::JumpSuspected);
    EXPECT_EQ(estimator.add(server.next(10ms, 10ms)), Outcome::Added);
    EXPECT_EQ(estimator.estimate(), before);
    EXPECT_EQ(estimator.add(stray()), Outcome::JumpSuspected) << "the first stray no longer counts";
    EXPECT_EQ(estimator.estimate(), before);

    // Two far answers that disagree with each other are no jump either: the later one waits
    // for a second.
    ClockSample other = server.next(10ms, 10ms);
    other.server += 1h;
    EXPECT_EQ(estimator.add(other), Outcome::JumpSuspected);
    EXPECT_EQ(estimator.estimate(), before);
    other = server.next(10ms, 10ms);
    other.server += 1h;
    EXPECT_EQ(estimator.add(other), Outcome::JumpConfirmed);
    EXPECT_EQ(estimator.estimate(), (Estimate{1s - 1h, 10ms}));
}

TEST(ClockOffsetEstimator, AnAnswerTooVagueToTellNeitherConfirmsNorClearsAFarOne)
{
    ClockOffsetEstimator estimator;
    Exchanges server{.offset = 1s};
    estimator.add(server.next(10ms, 10ms));
    server.offset = 2200ms;
    ASSERT_EQ(estimator.add(server.next(10ms, 10ms)), Outcome::JumpSuspected);

    // Within 300 ms of 1.6 s: 0.29 s outside the estimate's bounds and the far answer's alike.
    server.offset = 1600ms;
    EXPECT_EQ(estimator.add(server.next(300ms, 300ms)), Outcome::Added);
    EXPECT_EQ(estimator.estimate(), (Estimate{1s, 10ms}));

    server.offset = 2200ms;
    EXPECT_EQ(estimator.add(server.next(10ms, 10ms)), Outcome::JumpConfirmed);
    EXPECT_EQ(estimator.estimate(), (Estimate{2200ms, 10ms}));
}

}  // namespace
}  // namespace pacelark
