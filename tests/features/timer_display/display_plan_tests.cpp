// The plan on a display, by the display's choice: the offset and the expected end worked out on
// the display from the followed record and the fixed points published beside it, moving with the
// display's own clock while nothing is written.
#include "display_fixture.h"
#include "models/instant_text.h"
#include "models/plan.h"
#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::DisplayFixture;
using pacelark::testing::FakeClock;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

const std::string kDoc = "controllers/abc123";

bool shown(QQuickItem* item)
{
    return item && item->isVisible();
}

QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString("<missing>");
}

Instant onTheDay(const std::string& time)
{
    return parseInstant("2027-01-05T" + time);
}

TEST(DisplayPlan, TheOffsetAndTheEndShowOnlyWhenTheDisplayAsksAndMoveWithItsClock)
{
    FakeClock clock(onTheDay("09:12"));
    DisplayFixture display;
    // Planned 09:00 to 12:00 in three hours; the first hour started at 09:02, paused at 09:12
    // with 50 minutes left.
    const MTimerController paused(1h, 1h, onTheDay("09:02"), onTheDay("09:12"));
    PlanPoints points{onTheDay("09:00"), onTheDay("10:00"), std::nullopt, std::nullopt, false, true,
                      {{1h, std::nullopt, std::nullopt}, {1h, std::nullopt, std::nullopt}}};
    display.cloud.put(kDoc, paused.toMap());
    display.cloud.put(kDoc + "/cues/live", {{"title", "Opening"}, {"plan", points.toMap()}});
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return textOf(display.find("displayTitle")) == "Opening"; }));
    pacelark::testing::drainEvents();
    EXPECT_FALSE(shown(display.find("displayPlanLine"))) << "off by default";

    runTask(state::readNotifier(*display.cloud.container, preferencesProvider("display_options"))->set(R"({"show_plan":true})"));
    ASSERT_TRUE(waitUntil([&] { return shown(display.find("displayPlanLine")); }));
    EXPECT_EQ(textOf(display.find("displayPlanOffset")), "2:00 behind");
    EXPECT_EQ(textOf(display.find("displayPlanEnd")), "Ends 12:02");

    // Paused for another 90 s, with no write: the display's clock moves it on.
    const int commits = static_cast<int>(display.cloud.database->commits.size());
    clock.advance(90s);
    ASSERT_TRUE(waitUntil([&] { return textOf(display.find("displayPlanOffset")) == "3:30 behind"; }))
        << textOf(display.find("displayPlanOffset")).toStdString();
    EXPECT_EQ(textOf(display.find("displayPlanEnd")), "Ends 12:03:30");
    EXPECT_EQ(static_cast<int>(display.cloud.database->commits.size()), commits) << "nothing written";

    // Resumed and nudged +60 s by the controller: a new record, the same points.
    display.cloud.put(kDoc, MTimerController(1h, 51min, clock.now(), std::nullopt).toMap());
    ASSERT_TRUE(waitUntil([&] { return textOf(display.find("displayPlanOffset")) == "4:30 behind"; }))
        << textOf(display.find("displayPlanOffset")).toStdString();
    EXPECT_EQ(textOf(display.find("displayPlanEnd")), "Ends 12:04:30");
    clock.advance(5min);
    pacelark::testing::drainEvents();
    EXPECT_EQ(textOf(display.find("displayPlanOffset")), "4:30 behind") << "running: it holds";

    // A controller that publishes no plan: nothing shows.
    display.cloud.put(kDoc + "/cues/live", {{"title", "Opening"}});
    ASSERT_TRUE(waitUntil([&] { return !shown(display.find("displayPlanLine")); }));
}

}  // namespace
