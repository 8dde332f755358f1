// The settings' sentence about this computer's clock: how far and which way, only when it matters.
#include "features/settings/clock_note.h"

#include <gtest/gtest.h>

namespace pacelark {
namespace {

using namespace std::chrono_literals;
using Offset = db::ClockSync::Offset;
using Other = db::ClockSync::Other;

TEST(ClockOffsetText, SaysHowFarAndWhichWayOnlyWhenItMatters)
{
    struct TextCase {
        Duration offset;
        std::string text;
    };
    const std::string tail = " the cloud database's. Pacelark corrects for it.";
    const TextCase cases[] = {
        {0s, ""},
        {500ms, ""},
        {-500ms, ""},
        {500ms + 1us, "This computer's clock is 0.5 s ahead of" + tail},
        {4230ms, "This computer's clock is 4.2 s ahead of" + tail},
        {-4250ms, "This computer's clock is 4.3 s behind" + tail},
        {59949ms, "This computer's clock is 59.9 s ahead of" + tail},
        {59950ms, "This computer's clock is 1 min ahead of" + tail},
        {-(3min + 20s), "This computer's clock is 3 min 20 s behind" + tail},
        {2h + 5min + 10s, "This computer's clock is 2 h 5 min ahead of" + tail},
        {-10min, "This computer's clock is 10 min behind" + tail},
        {23h + 59min + 40s, "This computer's clock is 1 day ahead of" + tail},
        {-(24h * 365 * 30), "This computer's clock is 10950 days behind" + tail},
        {Duration::min(), "This computer's clock is 106751991 days behind" + tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClockNote::text(Offset{c.offset, Other::cloudDatabase}).toStdString(), c.text) << c.offset.count() << " us";
    EXPECT_EQ(ClockNote::text(Offset{-2s, Other::controller}),
              "This computer's clock is 2.0 s behind the controller's. Pacelark corrects for it.");
    // As the cloud database's and a controller's corrections say it.
    EXPECT_EQ(ClockNote::text(Offset{5s, Other::cloudDatabase}),
              "This computer's clock is 5.0 s ahead of the cloud database's. Pacelark corrects for it.");
    EXPECT_EQ(ClockNote::text(Offset{-3min, Other::controller}),
              "This computer's clock is 3 min behind the controller's. Pacelark corrects for it.");
    EXPECT_EQ(ClockNote::text(Offset{-5s, Other::controller}),
              "This computer's clock is 5.0 s behind the controller's. Pacelark corrects for it.");
    EXPECT_EQ(ClockNote::text(std::nullopt), "");
}

}  // namespace
}  // namespace pacelark
