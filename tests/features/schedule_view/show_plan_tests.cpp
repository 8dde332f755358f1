// The plan on the schedule page: the planned start, the offset in words within the tolerance
// the user sets, the expected end, and each card's planned and expected start, as the show runs
// on the fake clock; the colours of behind and ahead read in every scheme.
#include "page_scene.h"

#include "features/core/plan_words.h"
#include "features/theme/scheme_colors.h"
#include "models/instant_text.h"
#include "services/preferences/preferences_provider.h"
#include "support/fake_clock.h"
#include "themes/color/contrast.h"
#include "themes/theme_form.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::ControllerDevice;
using pacelark::testing::FakeClock;
using pacelark::testing::PageScene;
using pacelark::testing::runTask;
using pacelark::testing::textOf;
using pacelark::testing::waitUntil;

namespace {

Instant onTheDay(const std::string& time)
{
    return parseInstant("2027-01-05T" + time);
}

TEST(PlanWords, TheOffsetInWordsWithinTheTolerance)
{
    struct Case {
        Duration offset;
        Duration tolerance;
        const char* text;
        PlanStanding standing;
    };
    const Case cases[] = {
        {200s, 30s, "3:20 behind", PlanStanding::behind},
        {-65s, 30s, "1:05 ahead", PlanStanding::ahead},
        {30s, 30s, "On time", PlanStanding::onTime},
        {-30s, 30s, "On time", PlanStanding::onTime},
        {30999ms, 30s, "On time", PlanStanding::onTime},
        {31s, 30s, "0:31 behind", PlanStanding::behind},
        {3725s, 30s, "1:02:05 behind", PlanStanding::behind},
        {-3600s, 0s, "1:00:00 ahead", PlanStanding::ahead},
        {999ms, 0s, "On time", PlanStanding::onTime},
        {1s, 0s, "0:01 behind", PlanStanding::behind},
    };
    for (const Case& c : cases) {
        const OffsetWords words = offsetWords(c.offset, c.tolerance);
        EXPECT_EQ(words.text, c.text) << c.offset.count();
        EXPECT_EQ(words.standing, c.standing) << c.offset.count();
    }
}

// The offset's chip (error container when behind, tertiary when ahead, secondary on time) reads,
// and behind and ahead look different, in each form a page can take.
TEST(PlanWords, TheColoursOfBehindAndAheadReadInEveryScheme)
{
    for (ThemeFamily family : {ThemeFamily::standard, ThemeFamily::warning, ThemeFamily::overtime}) {
        for (bool dark : {false, true}) {
            const auto& s = buildThemeForm(family, dark).scheme;
            SCOPED_TRACE(std::to_string(static_cast<int>(family)) + (dark ? " dark" : " light"));
            EXPECT_GE(color::contrastRatio(s.onErrorContainer, s.errorContainer), 4.5);
            EXPECT_GE(color::contrastRatio(s.onTertiaryContainer, s.tertiaryContainer), 4.5);
            EXPECT_GE(color::contrastRatio(s.onSecondaryContainer, s.secondaryContainer), 4.5);
            EXPECT_NE(s.errorContainer.rgb(), s.tertiaryContainer.rgb());
        }
    }
}

QStringList cardPlanTimes(const PageScene& scene)
{
    QStringList shown;
    for (QQuickItem* card : scene.findAll("timerCard"))
        shown << textOf(PageScene::findIn(card, "cardPlanTimes"));
    return shown;
}

TEST(ShowPlanBar, ThePageSaysWhereTheShowStandsAsTheMorningGoes)
{
    FakeClock clock(onTheDay("08:30"));
    ControllerDevice device;
    device.cloud.put("controllers/own001/schedules/s1",
                     {{"name", "Morning"},
                      {"planned_start", "2027-01-05T09:00:00.000"},
                      {"timers", db::Json::array({{{"name", "Opening"}, {"duration", 3600000}},
                                                  {{"name", "Panel"}, {"duration", 3600000}},
                                                  {{"name", "Close"}, {"duration", 3600000}}})}});
    PageScene scene("SchedulePage { routeKey: 3; sourceId: \"own001\"; scheduleId: \"s1\" }", {720, 720});
    ASSERT_NE(scene.waitFor("showPlanBar"), nullptr);
    EXPECT_EQ(textOf(scene.find("planPlannedStart")), "Planned start 09:00");
    EXPECT_EQ(textOf(scene.find("planOffset")), "On time");
    EXPECT_EQ(textOf(scene.find("planExpectedEnd")), "Expected end 12:00");
    EXPECT_EQ(cardPlanTimes(scene), (QStringList{"planned 09:00", "planned 10:00", "planned 11:00"}));

    // Not started at 09:03:20: the page moves on with the clock, once a second.
    clock.advance(33min + 20s);
    EXPECT_TRUE(waitUntil([&] { return textOf(scene.find("planOffset")) == "3:20 behind"; }))
        << textOf(scene.find("planOffset")).toStdString();
    EXPECT_EQ(textOf(scene.find("planExpectedEnd")), "Expected end 12:03:20");
    EXPECT_EQ(scene.find("planOffsetChip")->property("color").value<QColor>(),
              AppColors::instance()->current()->value("errorContainer").value<QColor>());
    EXPECT_EQ(cardPlanTimes(scene), (QStringList{"planned 09:00 · expected 09:03:20", "planned 10:00 · expected 10:03:20",
                                                 "planned 11:00 · expected 11:03:20"}));

    // Started, then the second timer skipped to: ahead.
    scene.click(PageScene::findIn(scene.findAll("timerCard")[0], "playButton"));
    ASSERT_TRUE(waitUntil([&] { return PageScene::findIn(scene.findAll("timerCard")[0], "pauseButton") != nullptr; }));
    EXPECT_EQ(textOf(scene.find("planOffset")), "3:20 behind");
    clock.advance(10min);
    scene.click(PageScene::findIn(scene.findAll("timerCard")[2], "playButton"));
    EXPECT_TRUE(waitUntil([&] { return textOf(scene.find("planOffset")) == "1:46:40 ahead"; }))
        << textOf(scene.find("planOffset")).toStdString();
    EXPECT_EQ(textOf(scene.find("planExpectedEnd")), "Expected end 10:13:20");
    EXPECT_EQ(scene.find("planOffsetChip")->property("color").value<QColor>(),
              AppColors::instance()->current()->value("tertiaryContainer").value<QColor>());

    // A tolerance of two hours says it is on time.
    runTask(state::readNotifier(*device.cloud.container, preferencesProvider("plan_options"))
                ->set(R"({"on_time_tolerance":7200000})"));
    EXPECT_TRUE(waitUntil([&] { return textOf(scene.find("planOffset")) == "On time"; }));
}

TEST(ShowPlanBar, ASchedulesWithoutAPlanShowsNone)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}});
    PageScene scene("SchedulePage { routeKey: 3; sourceId: \"own001\"; scheduleId: \"s1\" }");
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    EXPECT_EQ(scene.find("showPlanBar"), nullptr);
    EXPECT_EQ(PageScene::findIn(scene.findAll("timerCard")[0], "cardPlanTimes"), nullptr);
}

}  // namespace
