// The input rule of duration fields, and that every text it lets through reads back.
#include "features/core/focus_in_view.h"
#include "features/schedule_editor/duration_mask.h"
#include "features/schedule_editor/duration_reading.h"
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

TEST(DurationReading, SaysWhatIsStoredWhenItReadsOtherwiseAndMarksZero)
{
    struct Case {
        QString text;
        QString stored;
        bool zero;
        bool differs;
    };
    const Case cases[] = {
        {"99:99:99", "100:40:39", false, true},
        {"99:99", "1:40:39", false, true},
        {"90", "01:30", false, true},
        {"1:30", "01:30", false, false},
        {"5:00", "05:00", false, false},
        {"01:00:00", "1:00:00", false, false},
        {"0:05", "00:05", false, false},
        {"", "00:00", true, false},
        {"0", "00:00", true, false},
        {"00:00", "00:00", true, false},
        {"0:00:00", "00:00", true, false},
    };
    for (const Case& c : cases) {
        const DurationReading reading = readDuration(c.text);
        EXPECT_EQ(reading.stored, c.stored) << c.text.toStdString();
        EXPECT_EQ(reading.zero, c.zero) << c.text.toStdString();
        EXPECT_EQ(reading.differs, c.differs) << c.text.toStdString();
    }
}

TEST(FocusInView, ScrollsAsLittleAsShowsTheFocusedSpanAndNeverPastTheEnds)
{
    struct Case {
        const char* what;
        qreal contentY, top, bottom;
        qreal expected;
    };
    // A view 100 high over content 300 high, with a margin of 10.
    const Case cases[] = {
        {"already in view", 50, 80, 120, 50},
        {"below the edge: its bottom comes to the edge", 0, 150, 190, 100},
        {"above the edge: its top comes to the edge", 150, 60, 90, 50},
        {"taller than the view: its top wins", 0, 120, 280, 110},
        {"at the very end: no further than the content", 0, 260, 300, 200},
        {"at the very top", 100, 0, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contentYShowing(c.contentY, 100, 300, c.top, c.bottom, 10), c.expected) << c.what;
}
