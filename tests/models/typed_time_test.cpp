/*
 * Checks the two readers of typed times, one for durations and one for times of day, by running
 * tables of input text through them. A result is a variant of a Duration or an error, and
 * comparing variants compares the alternative first, so an error never equals a duration. The
 * errors part blank input, text of the wrong shape, and well-shaped text whose numbers are too
 * large.
 */
#include "models/typed_time.h"

#include <gtest/gtest.h>

namespace pacelark {
namespace {

using namespace std::chrono_literals;
using Result = std::variant<Duration, TypedTimeError>;

struct Case {
    const char* text;
    Result expected;
};

TEST(TypedTime, DurationsInTheFormsPeopleType)
{
    // A bare number is minutes, and two fields are minutes and seconds. "1:5" is unreadable but
    // "4:60" is out of range; 100 hours passes, 101 does not.
    const Case cases[] = {
        {"45", Duration(45min)},
        {" 45 ", Duration(45min)},
        {"45:00", Duration(45min)},
        {"4:05", Duration(4min + 5s)},
        {"1:30:00", Duration(90min)},
        {"90s", Duration(90s)},
        {"5m", Duration(5min)},
        {"5 min", Duration(5min)},
        {"2H", Duration(2h)},
        {"1h30m", Duration(90min)},
        {"1h 30m", Duration(90min)},
        {"1m30s", Duration(90s)},
        {"100:00:00", Duration(100h)},
        {"", TypedTimeError::empty},
        {"   ", TypedTimeError::empty},
        {"abc", TypedTimeError::unreadable},
        {"5m 1h", TypedTimeError::unreadable},
        {"1:5", TypedTimeError::unreadable},
        {"1:2:3:4", TypedTimeError::unreadable},
        {"-5", TypedTimeError::unreadable},
        {"5x", TypedTimeError::unreadable},
        {"4:60", TypedTimeError::outOfRange},
        {"1h 75m", TypedTimeError::outOfRange},
        {"101:00:00", TypedTimeError::outOfRange},
        {"99999999", TypedTimeError::outOfRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readTypedDuration(c.text), c.expected) << c.text;
}

TEST(TypedTime, TimesOfDayWithAndWithoutAmPm)
{
    // Here two fields are hours and minutes, counted from midnight, so "12:15 am" gives 15
    // minutes.
    const Case cases[] = {
        {"9:30", Duration(9h + 30min)},
        {"09:30:00", Duration(9h + 30min)},
        {"09:30:15", Duration(9h + 30min + 15s)},
        {"9:30 AM", Duration(9h + 30min)},
        {"9:30pm", Duration(21h + 30min)},
        {"12:15 am", Duration(15min)},
        {"12:15 p.m.", Duration(12h + 15min)},
        {"9 PM", Duration(21h)},
        {"23:59", Duration(23h + 59min)},
        {"", TypedTimeError::empty},
        {"9", TypedTimeError::unreadable},
        {"noon", TypedTimeError::unreadable},
        {"24:00", TypedTimeError::outOfRange},
        {"13:00 pm", TypedTimeError::outOfRange},
        {"9:75", TypedTimeError::outOfRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readTypedTimeOfDay(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace pacelark
