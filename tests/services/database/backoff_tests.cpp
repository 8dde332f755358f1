#include "services/database/backoff.h"

#include <gtest/gtest.h>

namespace pacelark::db::firestore {
namespace {

using namespace std::chrono_literals;

Duration ms(std::int64_t count)
{
    return std::chrono::milliseconds(count);
}

TEST(Backoff, GrowsByHalfUpToAMinuteAndStartsOverOnReset)
{
    Backoff backoff({}, [] { return 0.5; });  // no jitter
    const Duration expected[] = {ms(1000), ms(1500), ms(2250), ms(3375), ms(5062)};
    for (const auto delay : expected)
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(backoff.next()), delay);
    for (int i = 0; i < 20; ++i)
        backoff.next();
    EXPECT_EQ(backoff.next(), Duration(60s));
    backoff.reset();
    EXPECT_EQ(backoff.next(), Duration(1s));
    backoff.backOffFully();
    EXPECT_EQ(backoff.next(), Duration(60s));
}

TEST(Backoff, JitterSpreadsEachDelayByHalfWithoutPassingTheMaximum)
{
    double random = 0.0;
    Backoff backoff({}, [&] { return random; });
    EXPECT_EQ(backoff.next(), Duration(500ms));
    random = 0.999999;
    EXPECT_NEAR(static_cast<double>(backoff.next().count()), 2250000.0, 10.0);
    backoff.backOffFully();
    EXPECT_EQ(backoff.next(), Duration(60s));
}

}  // namespace
}  // namespace pacelark::db::firestore
