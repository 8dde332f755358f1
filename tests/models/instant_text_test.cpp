/*
 * Checks the text form of instants in both directions: writing as local time without an offset,
 * and reading a wider set of ISO date and time forms. Text without a zone is taken as local time,
 * so results depend on the time zone in force, and a ScopedTimeZone is set up before formatting or
 * parsing. Expected instants are built from UTC fields, which keeps them independent of that zone.
 */
#include "models/instant_text.h"

#include "test_time.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;
using pacelark::formatInstant;
using pacelark::Instant;
using pacelark::parseInstant;
using pacelark::testing::kCentralEurope;
using pacelark::testing::kUtc;
using pacelark::testing::ScopedTimeZone;
using pacelark::testing::utc;

namespace {

// Used in both directions: the text expected for an instant, or the instant expected for a text.
struct TextCase {
    Instant instant;
    std::string text;
};

TEST(InstantTextTest, WritesLocalTimeWithMillisecondsAndMicrosecondsOnlyWhenSet)
{
    ScopedTimeZone zone(kCentralEurope);
    // Local time is one hour ahead of UTC in winter and two in summer, so 22:00 on 1 July is
    // written as the next day. The 1969 row lies 3,600,000,001 us before 1970; splitting off the
    // seconds must round down, as rounding toward zero would show the wrong second. Years beyond
    // four digits get a sign and six digits.
    const TextCase cases[] = {
        {utc(2024, 3, 1, 9, 15, 30, 123000), "2024-03-01T10:15:30.123"},
        {utc(2024, 3, 1, 9, 15, 30, 123456), "2024-03-01T10:15:30.123456"},
        {utc(2024, 3, 1, 9, 15, 30, 1), "2024-03-01T10:15:30.000001"},
        {utc(2024, 7, 1, 22, 0, 0), "2024-07-02T00:00:00.000"},
        {utc(1969, 12, 31, 22, 59, 59, 999999), "1969-12-31T23:59:59.999999"},
        {utc(1, 1, 1, 0, 0, 0), "0001-01-01T01:00:00.000"},
        {utc(12345, 6, 7, 7, 0, 0), "+012345-06-07T09:00:00.000"},
        {utc(-1, 1, 7, 7, 0, 0), "-0001-01-07T08:00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatInstant(c.instant), c.text);
}

TEST(InstantTextTest, ReadsEveryIsoDateTimeForm)
{
    ScopedTimeZone zone(kCentralEurope);
    // Digits past the sixth are cut, not rounded: .1234569 gives 123456 us. An offset is
    // subtracted to reach UTC, so 10:15:30-05:30 is 15:45:30. A date alone means local midnight,
    // which here is 23:00 UTC on the day before.
    const TextCase cases[] = {
        {utc(2024, 3, 1, 9, 15, 30, 123000), "2024-03-01T10:15:30.123"},
        {utc(2024, 3, 1, 9, 15, 30, 123456), "2024-03-01 10:15:30.123456"},
        {utc(2024, 3, 1, 9, 15, 30, 123456), "2024-03-01T10:15:30.1234569"},
        {utc(2024, 3, 1, 9, 15, 30, 100000), "2024-03-01T10:15:30.1"},
        {utc(2024, 3, 1, 9, 15, 30, 500000), "2024-03-01T10:15:30,5"},
        {utc(2024, 3, 1, 10, 15, 30), "2024-03-01T10:15:30Z"},
        {utc(2024, 3, 1, 10, 15, 30), "2024-03-01T10:15:30z"},
        {utc(2024, 3, 1, 10, 15, 30), "2024-03-01T10:15:30 Z"},
        {utc(2024, 3, 1, 8, 15, 30), "2024-03-01T10:15:30+02:00"},
        {utc(2024, 3, 1, 8, 15, 30), "2024-03-01T10:15:30+0200"},
        {utc(2024, 3, 1, 8, 15, 30), "2024-03-01T10:15:30+02"},
        {utc(2024, 3, 1, 15, 45, 30), "2024-03-01T10:15:30-05:30"},
        {utc(2024, 3, 1, 10, 15, 30, 250), "20240301T101530.00025Z"},
        {utc(2024, 3, 1, 10, 15, 0), "2024-03-01T10:15Z"},
        {utc(2024, 3, 1, 10, 0, 0), "2024-03-01T10Z"},
        {utc(2024, 2, 29, 23, 0, 0), "2024-03-01"},
        {utc(2024, 3, 1, 0, 0, 0), "+002024-03-01T00:00:00Z"},
        {utc(2024, 3, 1, 0, 0, 0), "202403-01T00:00:00Z"},
        {utc(0, 1, 1, 0, 0, 0), "0000-01-01T00:00:00Z"},
        {utc(-1, 1, 1, 0, 0, 0), "-0001-01-01T00:00:00Z"},
        {utc(2024, 7, 1, 10, 0, 0), "2024-07-01T12:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInstant(c.text), c.instant) << c.text;
}

TEST(InstantTextTest, ReadsLocalTimesAroundClockChanges)
{
    ScopedTimeZone zone(kCentralEurope);
    // Skipped hour (02:00 → 03:00): read with the winter offset, so 02:30 is 03:30 summer time.
    EXPECT_EQ(parseInstant("2024-03-31T02:30:00"), utc(2024, 3, 31, 1, 30));
    // The last second before the gap and the first after it are one second apart in UTC: 00:59:59
    // with the winter offset, 01:00:00 with the summer one.
    EXPECT_EQ(parseInstant("2024-03-31T01:59:59"), utc(2024, 3, 31, 0, 59, 59));
    EXPECT_EQ(parseInstant("2024-03-31T03:00:00"), utc(2024, 3, 31, 1, 0));
    // Repeated hour (03:00 → 02:00): the first occurrence.
    EXPECT_EQ(parseInstant("2024-10-27T02:30:00"), utc(2024, 10, 27, 0, 30));
    // After the repeated hour the winter offset holds, so 03:00 is 02:00 UTC. The next line lies
    // before it and still uses the summer offset.
    EXPECT_EQ(parseInstant("2024-10-27T03:00:00"), utc(2024, 10, 27, 2, 0));
    EXPECT_EQ(parseInstant("2024-10-27T01:59:59"), utc(2024, 10, 26, 23, 59, 59));
}

TEST(InstantTextTest, RejectsMalformedTextAndFieldsOutOfRange)
{
    ScopedTimeZone zone(kUtc);
    // Fields out of range are refused and not carried over, so 24:00 is no next day and 29
    // February 2023 no 1 March. A fraction needs seconds before it, a zone needs a time of day,
    // and a six-digit year needs its sign.
    const char* cases[] = {
        "", "abc", "2024", "2024-03", "2024-1-01", "24-01-01", "1234567-01-01", " 2024-01-01",
        "2024-01-01 ", "2024-01-01T", "2024-01-01X10:00", "2024-01-01t10:00", "2024-01-01T1",
        "2024-01-01T10:0", "2024-01-01T10:", "2024-01-01T10:00:", "2024-01-01T10:00:00.",
        "2024-01-01T10:00:00.Z", "2024-01-01T10.5", "2024-01-01T10:00.5", "2024-01-01Z",
        "2024-01-01T10:00:00ZZ", "2024-01-01T10:00:00+2", "2024-01-01T10:00:00+02:0",
        "2024-01-01T10:00:00 ", "2024-01-01T10:00:00+", "2024-01-01T10:00:00 +",
        "2024-13-01T00:00:00", "2024-00-10T00:00:00", "2024-01-00T00:00:00", "2024-01-32T00:00:00",
        "2023-02-29T00:00:00", "2024-04-31", "2024-01-01T25:00:00", "2024-01-01T24:00:00",
        "2024-01-01T10:60:00", "2024-01-01T10:00:60", "2024-01-01T10:00:00+24:00",
        "2024-01-01T10:00:00+02:60", "999999-01-01T00:00:00Z", "-999999-01-01T00:00:00Z",
        "275761-01-01T00:00:00Z", "2024\xff-01-01",
    };
    for (const char* text : cases)
        EXPECT_THROW(parseInstant(text), pacelark::FormatError) << '"' << text << '"';
}

TEST(InstantTextTest, AcceptsTheWholeRangeOfOtherDevicesAndNoMore)
{
    ScopedTimeZone zone(kUtc);
    // ±100,000,000 days from 1970-01-01.
    EXPECT_EQ(parseInstant("+275760-09-13T00:00:00Z"), Instant(8'640'000'000'000'000'000us));
    EXPECT_EQ(parseInstant("-271821-04-20T00:00:00Z"), Instant(-8'640'000'000'000'000'000us));
    // The limits themselves are valid; a single microsecond beyond either one is not.
    EXPECT_THROW(parseInstant("+275760-09-13T00:00:00.000001Z"), pacelark::FormatError);
    EXPECT_THROW(parseInstant("-271821-04-19T23:59:59.999999Z"), pacelark::FormatError);
}

TEST(InstantTextTest, WrittenTextReadsBackAsTheSameInstant)
{
    // In these POSIX zone strings the sign counts westward: -12 is twelve hours ahead of UTC, 3:30
    // is three and a half behind. The third zone has its summer time across the turn of the year.
    const char* zones[] = {kUtc, kCentralEurope, "NZST-12NZDT,M9.5.0,M4.1.0/3", "<-0330>3:30"};
    // None of these falls into a repeated hour in the zones above. The text carries no offset, so
    // the second pass of such an hour would read back as the first.
    const Instant instants[] = {
        utc(2024, 3, 1, 9, 15, 30, 123456), utc(2024, 7, 15, 23, 59, 59, 999999), utc(1970, 1, 1),
        utc(1969, 12, 31, 23, 59, 59, 1), utc(1900, 2, 28, 12), utc(9999, 12, 31, 12), utc(12345, 1, 1, 12),
        utc(-4000, 6, 1, 12),
    };
    for (const char* tz : zones) {
        ScopedTimeZone zone(tz);
        for (const Instant instant : instants)
            EXPECT_EQ(parseInstant(formatInstant(instant)), instant) << tz << " " << formatInstant(instant);
    }
}

TEST(InstantTextTest, LocalTextReadInAnotherZoneShiftsByTheZoneDifference)
{
    const Instant instant = utc(2024, 1, 15, 12, 0, 0, 500);
    std::string text;
    {
        // The inner scope ends this zone before the other one is set, so writing and reading
        // happen in different zones.
        ScopedTimeZone zone(kCentralEurope);
        text = formatInstant(instant);
    }
    // The text says 13:00, one hour ahead of UTC. Read five hours behind UTC, that is 18:00 UTC,
    // six hours after the original noon.
    ScopedTimeZone zone("EST5");
    EXPECT_EQ(parseInstant(text), instant + 6h);
}

}  // namespace
