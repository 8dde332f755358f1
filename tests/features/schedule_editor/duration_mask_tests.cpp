// The input rule of duration fields, and that every text it lets through reads back.
#include "features/schedule_editor/duration_mask.h"
#include "utils/duration_formatter.h"

#include <gtest/gtest.h>

using namespace pacelark;

TEST(DurationMask, LaysTheDigitsFromTheRightIntoHoursMinutesAndSeconds)
{
    const std::vector<std::tuple<QString, QString, int>> cases{
        {"", "", 0},
        {"1", "1", 1},
        {"13", "13", 13},
        {"130", "1:30", 90},
        {"1000", "10:00", 600},
        {"10000", "1:00:00", 3600},
        {"9999", "99:99", 99 * 60 + 99},
        {"1234567", "123:45:67", 123 * 3600 + 45 * 60 + 67},
        {"12345678", "234:56:78", 234 * 3600 + 56 * 60 + 78},
        {"01:00", "01:00", 60},
        {"010:005", "01:00:05", 3605},
        {"1a3:0", "1:30", 90},
        {"::", "", 0},
        {"-5", "5", 5},
        {"\u0661\u0662 3", "3", 3},
    };
    for (const auto& [typed, shown, seconds] : cases) {
        const QString masked = maskDuration(typed);
        EXPECT_EQ(masked, shown) << typed.toStdString();
        EXPECT_EQ(DurationFormatter::fromHHMMSS(masked.toStdString()), std::chrono::seconds(seconds))
            << masked.toStdString();
    }
}
