// The app as a user meets it: two app processes, a controller and a display, each with its own
// data folders, driven through the window by clicks and key presses.
#include "app_process.h"
#include "emulator_process.h"
#include "follow_checks.h"
#include "support/temp_dirs.h"
#include "user_flows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace pacelark::e2e;
using pacelark::testing::EmulatorProcess;
using pacelark::testing::freshTempDir;

namespace {

const std::vector<TimerEntry> kTalks{
    {"500", "Welcome", "05:00"}, {"1000", "Keynote", "10:00"}, {"1500", "Questions", "15:00"}};

bool isRunningText(const QString& text)
{
    return secondsOf(text).has_value();
}

struct Devices {
    explicit Devices(AppSetup controllerSetup, AppSetup displaySetup)
        : controller("controller", std::move(controllerSetup)), display("display", std::move(displaySetup))
    {
    }
    AppProcess controller;
    AppProcess display;
};

// The first start of both devices, through every step a presenter and a display take, cues
// included. Leaves timer 3 selected and everything reset; returns the schedule.
CreatedSchedule firstStart(Devices& d)
{
    d.controller.start();
    EXPECT_EQ(d.controller.route(), "/");
    const CreatedSchedule schedule = createScheduleOnFirstStart(d.controller, "Talks", kTalks);
    EXPECT_TRUE(schedule.location.startsWith("/controller/" + schedule.controllerId + "/"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.controller.read(cardPart(i, "cardName"), "text"), kTalks[static_cast<size_t>(i)].name);
        EXPECT_EQ(d.controller.read(cardPart(i, "cardTime"), "text"), kTalks[static_cast<size_t>(i)].shown);
    }
    d.controller.click(cardPart(0, "playButton"));
    d.controller.waitFor(cardPart(0, "pauseButton"));

    d.display.start();
    connectDisplayOnFirstStart(d.display, schedule.controllerId);
    EXPECT_EQ(d.display.route(), "/display/" + schedule.controllerId);
    expectRingCentredOnTheDisplay(d.display);
    const QString ticking = waitForTick(d.display, "displayTimer");
    const auto left = secondsOf(ticking);
    EXPECT_TRUE(left && *left < 300 && *left > 240) << ticking.toStdString();
    followPauseSelectAndResetAll(d.controller, d.display);
    followCues(d.controller, d.display);
    return schedule;
}

// Starts the third timer and waits until the display counts it down.
void runThirdTimer(Devices& d)
{
    d.controller.click(cardPart(2, "playButton"));
    d.controller.waitFor(cardPart(2, "pauseButton"));
    d.display.waitForValue("displayTimer", "text",
                           // below 15:00 and above the 10:00 that the second timer shows
                           [](const QString& t) { return isRunningText(t) && *secondsOf(t) < 900 && *secondsOf(t) > 600; },
                           std::chrono::seconds(10), "the third timer counting");
}

int shownSeconds(AppProcess& app, const Selector& timer)
{
    const QString text = app.read(timer, "text");
    const auto seconds = secondsOf(text);
    if (!seconds)
        app.fail("not a remaining time: " + text);
    return *seconds;
}

class EndToEnd : public ::testing::Test {
protected:
    QString root = freshTempDir();
};

// The controller's clock runs 5 s fast and the display's 5 s slow: both count on the cloud
// database's clock, so the display still shows what the controller shows, and the controller's
// documents hold true instants (its clock agrees with this computer's, which the emulator keeps).
TEST_F(EndToEnd, FirstStartThenRestartOverTheCloudDatabase)
{
    EmulatorProcess emulator(root + "/emulator-state.json");
    Devices d({root + "/controller", emulator.hostPort(), {}, {}, std::chrono::seconds(5)},
              {root + "/display", emulator.hostPort(), {}, {}, std::chrono::seconds(-5)});
    const CreatedSchedule schedule = firstStart(d);
    runThirdTimer(d);
    expectOnOneClock(d.controller, nullptr);
    expectOnOneClock(d.controller, &d.display);

    // Both devices end and start again: each opens where it was, and the timer kept running.
    d.controller.quit();
    d.display.quit();
    QThread::msleep(1500);
    d.controller.start();
    d.display.start();
    EXPECT_EQ(d.controller.waitForRoute([](const QString& l) { return l != "/"; }), schedule.location);
    EXPECT_EQ(d.display.waitForRoute([](const QString& l) { return l != "/"; }), "/display/" + schedule.controllerId);
    d.controller.waitFor(cardPart(2, "pauseButton"));
    d.display.waitFor("displayTimer");
    expectRingCentredOnTheDisplay(d.display);  // opened as the start route this time
    EXPECT_EQ(d.display.read("displayTimer", "refreshing"), "true");
    const int onDisplay = shownSeconds(d.display, "displayTimer");
    const int onController = shownSeconds(d.controller, cardPart(2, "cardTime"));
    EXPECT_LE(std::abs(onDisplay - onController), 1) << "both show the same running timer";
    EXPECT_LT(onDisplay, 900 - 1) << "the time that ran before the restart is not given back";
    expectOnOneClock(d.controller, &d.display);
    d.controller.quit();
    d.display.quit();
}

TEST_F(EndToEnd, TheDisplayCountsThroughACloudOutageAndFollowsTheNextCommand)
{
    EmulatorProcess emulator(root + "/emulator-state.json");
    Devices d({root + "/controller", emulator.hostPort(), {}}, {root + "/display", emulator.hostPort(), {}});
    firstStart(d);
    runThirdTimer(d);

    emulator.stop();
    const int atStop = shownSeconds(d.display, "displayTimer");
    QThread::msleep(4000);
    const int midway = shownSeconds(d.display, "displayTimer");
    QThread::msleep(6000);
    const int atEnd = shownSeconds(d.display, "displayTimer");
    EXPECT_NEAR(atStop - midway, 4, 1) << "the display counts on from its last record";
    EXPECT_NEAR(midway - atEnd, 6, 1);
    emulator.startAgain();

    d.controller.click(cardPart(2, "pauseButton"));
    d.display.waitForValue("displayTimer", "refreshing", [](const QString& v) { return v == "false"; },
                           std::chrono::seconds(60), "paused after the outage");
    expectSameFrozenTime(d.controller, 2, d.display);
    d.controller.quit();
    d.display.quit();
}

TEST_F(EndToEnd, FirstStartOnTheEmbeddedDatabaseSharedByTwoProcesses)
{
    const QString database = root + "/shared/documents.sqlite3";
    QDir().mkpath(root + "/shared");
    Devices d({root + "/controller", {}, database}, {root + "/display", {}, database});
    firstStart(d);
    runThirdTimer(d);
    d.controller.quit();
    d.display.quit();
}

TEST_F(EndToEnd, TheSecondScreenWindowFollowsTheSchedulePageAndComesBackAfterARestart)
{
    const QString database = root + "/shared/documents.sqlite3";
    QDir().mkpath(root + "/shared");
    AppProcess controller("controller", {root + "/controller", {}, database});
    controller.start();
    createScheduleOnFirstStart(controller, "Talks", kTalks);
    openSecondScreen(controller);
    const Selector secondTimer = Selector("displayTimer").inWindow(kSecondScreenWindow);
    // Before the start the window shows the opened schedule's first timer, still, at its full time.
    controller.waitForValue(secondTimer, "text", [](const QString& t) { return t == "05:00"; }, std::chrono::seconds(10),
                            "the first timer, still");
    EXPECT_EQ(controller.read(secondTimer, "refreshing"), "false");
    EXPECT_FALSE(controller.isVisible(Selector("displayLoading").inWindow(kSecondScreenWindow)));

    controller.click(cardPart(0, "playButton"));
    controller.waitForValue(secondTimer, "refreshing", [](const QString& v) { return v == "true"; },
                            std::chrono::seconds(5), "live at the start");
    expectRingCentredOnTheDisplay(controller, kSecondScreenWindow);
    const QString ticking = waitForTick(controller, secondTimer);
    const int onWindow = shownSeconds(controller, secondTimer);
    EXPECT_TRUE(onWindow < 300 && onWindow > 240) << ticking.toStdString();
    EXPECT_LE(std::abs(onWindow - shownSeconds(controller, cardPart(0, "cardTime"))), 1);
    // The cues reach the window too, straight from the schedule page.
    controller.waitForValue(Selector("displayTitle").inWindow(kSecondScreenWindow), "text",
                            [](const QString& t) { return t == "Welcome"; }, std::chrono::seconds(5), "the title");
    controller.key("M");
    controller.waitForFocus("messageField");
    controller.type("Mic off");
    controller.key("Return");
    controller.waitForValue(Selector("displayMessageText").inWindow(kSecondScreenWindow), "text",
                            [](const QString& t) { return t == "Mic off"; }, std::chrono::seconds(5), "the message");

    controller.click(cardPart(0, "pauseButton"));
    controller.waitForValue(secondTimer, "refreshing", [](const QString& v) { return v == "false"; },
                            std::chrono::seconds(5), "paused");
    EXPECT_EQ(controller.read(secondTimer, "text"), controller.read(cardPart(0, "cardTime"), "text"));

    // The app ends with the window open: the next start brings it back, still following.
    controller.click(cardPart(1, "playButton"));
    controller.waitForValue(secondTimer, "text", [](const QString& t) { return isRunningText(t) && *secondsOf(t) > 300; },
                            std::chrono::seconds(5), "the second timer");
    EXPECT_EQ(controller.read(secondTimer, "refreshing"), "true");
    controller.quit();
    controller.start();
    controller.waitFor(secondTimer);
    waitForTick(controller, secondTimer);
    EXPECT_LE(std::abs(shownSeconds(controller, secondTimer) - shownSeconds(controller, cardPart(1, "cardTime"))), 1);

    // Closing it from the menu leaves the timer running.
    controller.click("showOnScreenButton");
    controller.click("closeSecondScreenItem");
    QElapsedTimer closing;
    closing.start();
    while (controller.isVisible(Selector("displayPage").inWindow(kSecondScreenWindow))) {
        ASSERT_LT(closing.elapsed(), 10000) << "the window stayed open";
        QThread::msleep(50);
    }
    controller.waitFor(cardPart(1, "pauseButton"));
    controller.quit();
}

}  // namespace

// A block of three 3-second talks, each starting the next at zero and the last holding there,
// runs by itself while a display follows: each title comes three seconds after the one before,
// and the display ends on a frozen 00:00, as the controller does.
TEST_F(EndToEnd, ABlockOfShortTimersRunsThroughByItselfWhileADisplayFollows)
{
    EmulatorProcess emulator(root + "/emulator-state.json");
    Devices d({root + "/controller", emulator.hostPort(), {}}, {root + "/display", emulator.hostPort(), {}});
    d.controller.start();
    const CreatedSchedule schedule = createScheduleOnFirstStart(
        d.controller, "Block", {{"3", "One", "00:03", 2}, {"3", "Two", "00:03", 2}, {"3", "Three", "00:03", 1}});
    // Displays find a controller once it has run a timer: a start and a reset first.
    d.controller.click(cardPart(0, "playButton"));
    d.controller.click(cardPart(0, "pauseButton"));
    d.controller.click(cardPart(0, "resetButton"));
    d.display.start();
    connectDisplayOnFirstStart(d.display, schedule.controllerId);
    d.display.waitForValue("displayTitle", "text", [](const QString& t) { return t == "One"; });

    d.controller.click(cardPart(0, "playButton"));
    // When each title first shows, on the display's clock.
    std::map<QString, qint64> firstSeen;
    QElapsedTimer waited;
    waited.start();
    while (firstSeen.size() < 2 && waited.elapsed() < 15'000) {
        const QString title = d.display.read("displayTitle", "text");
        if ((title == "Two" || title == "Three") && !firstSeen.count(title))
            firstSeen[title] = d.display.clock().now;
    }
    ASSERT_EQ(firstSeen.size(), 2u) << "the block did not run through";
    EXPECT_NEAR((firstSeen["Three"] - firstSeen["Two"]) / 1000.0, 3000.0, 150.0) << "ms between the titles";
    d.display.waitForValue("displayTimer", "text", [](const QString& t) { return t == "00:00"; });
    QThread::msleep(1500);
    EXPECT_EQ(d.display.read("displayTimer", "text"), "00:00") << "held at zero, not counting into overtime";
    EXPECT_EQ(d.controller.read(cardPart(2, "cardTime"), "text"), "00:00");
    EXPECT_EQ(d.controller.read(cardPart(0, "cardTime"), "text"), "00:00") << "the first stopped at zero too";
    d.controller.quit();
    d.display.quit();
}
