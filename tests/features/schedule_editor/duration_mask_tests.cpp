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

TEST(DurationMask, TheCursorStaysAfterTheDigitItFollowed)
{
    // The text as edited with "|" at the cursor, and where the cursor shows in the masked text.
    const std::vector<std::pair<QString, QString>> cases{
        {"1:35|0", "13:5|0"},          // a digit typed in the middle of "1:30"
        {"1:3:|0", "1:3|0"},           // a typed ":" counts for nothing
        {"10|30", "10|:30"},           // the colon deleted: the cursor stays before it
        {"|:30", "|30"},               // the first digit deleted
        {"1:29|3:45", "12:9|3:45"},
        {"11:305|", "1:13:05|"},       // typed at the end
        {"12345|678", "234:5|6:78"},   // an eighth digit drops the first: counted from the right
        {"|", "|"},
    };
    for (const auto& [edited, expected] : cases) {
        QString text = edited;
        const int cursor = int(text.indexOf('|'));
        text.remove(cursor, 1);
        QString shown = maskDuration(text);
        shown.insert(maskedCursorPosition(text, cursor), '|');
        EXPECT_EQ(shown, expected) << edited.toStdString();
    }
}
