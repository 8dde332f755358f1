/*
 * Checks both directions of the conversion between durations and h:mm:ss text, including the ends
 * of the range. Formatting puts one sign before the whole text, while reading takes a sign for
 * each field, so only non-negative durations are expected to survive the round trip.
 */
#include "utils/duration_formatter.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;
using pacelark::Duration;
using pacelark::DurationFormatter;

namespace {

struct FormatCase {
    Duration duration;
    std::string text;
};

TEST(DurationFormatterTest, FormatsSignedDurationsWithTruncatedFields)
{
    // Fractions are cut toward zero but the sign stays, so -400 ms gives "-00:00". Hours appear
    // from one hour on and are not padded. Duration::min() has no positive counterpart in its
    // type, so simply negating it would overflow.
    const FormatCase cases[] = {
        {0s, "00:00"},
        {59900ms, "00:59"},
        {90s, "01:30"},
        {1h + 2min + 3s, "1:02:03"},
        {100h, "100:00:00"},
        {-400ms, "-00:00"},
        {-65s, "-01:05"},
        {-(1h + 5min), "-1:05:00"},
        {-1us, "-00:00"},
        {3599999999us, "59:59"},
        {Duration::max(), "2562047788:00:54"},
        {Duration::min(), "-2562047788:00:54"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationFormatter::formatHHMMSS(c.duration), c.text) << c.duration.count() << " us";
}

struct ParseCase {
    std::string text;
    Duration duration;
};

TEST(DurationFormatterTest, ReadsOneTwoOrThreeFieldsEachWithItsOwnSign)
{
    // A sign covers its own field only: "-01:05" is -60 s + 5 s = -55 s. Fields may exceed 59, and
    // text after the third is not read.
    const ParseCase cases[] = {
        {"", 0s},
        {"abc", 0s},
        {"90", 90s},
        {"+5", 5s},
        {"-5", -5s},
        {"1.5", 0s},
        {" 5", 0s},
        {"1:30", 90s},
        {"1:02:03", 3723s},
        {"1:2:3:9", 3723s},
        {"1:2:3:not read", 3723s},
        {"0:90", 90s},
        {"1:75:00", 2h + 15min},
        {"-01:05", -55s},
        {"-1:-05:00", -(1h + 5min)},
        {"007:08", 428s},
        // One field never fails: a number of seconds beyond the range reads as zero.
        {"99999999999999999999", 0s},
        {"9223372036854775807", 0s},
        {"9223372036854", 9223372036854s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationFormatter::fromHHMMSS(c.text), c.duration) << '"' << c.text << '"';
}

TEST(DurationFormatterTest, RejectsUnreadableFieldsAndTotalsOutOfRange)
{
    // With two or more fields, each one read must be a whole number. 2562047789 hours is one more
    // than the range holds.
    const std::string cases[] = {
        "5:", "::", ":5", "a:01:00", "1:+", "1:-", "1: 2", "1:2 ", "0:0x10", "1:2:", "1::3",
        "99999999999999999999:00", "2562047789:00:00", "9223372036854775807:00:00",
        "0:9223372036854775807", "-9223372036854775808:00:00",
    };
    for (const auto& text : cases)
        EXPECT_THROW(DurationFormatter::fromHHMMSS(text), pacelark::FormatError) << '"' << text << '"';
}

TEST(DurationFormatterTest, FormattedNonNegativeDurationsReadBackWithoutTheFraction)
{
    const Duration cases[] = {0s, 1s, 59s + 999ms, 60s, 3599s, 3600s, 1h + 1us, 36h + 59min + 59s + 999999us,
                              100000h + 5s};
    for (const Duration d : cases) {
        const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(d);
        EXPECT_EQ(DurationFormatter::fromHHMMSS(DurationFormatter::formatHHMMSS(d)), wholeSeconds)
            << d.count() << " us";
    }
}

}  // namespace
