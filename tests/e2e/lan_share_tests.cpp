// A display following a controller on the local network: two app processes with their own data
// folders and their own embedded databases, on loopback.
#include "app_process.h"
#include "follow_checks.h"
#include "support/avahi_daemon.h"
#include "support/temp_dirs.h"
#include "user_flows.h"

#include <gtest/gtest.h>

using namespace pacelark::e2e;
using pacelark::testing::AvahiDaemon;
using pacelark::testing::freshTempDir;

namespace {

const std::vector<TimerEntry> kTalks{
    {"500", "Welcome", "05:00"}, {"1000", "Keynote", "10:00"}, {"1500", "Questions", "15:00"}};

// A controller with a schedule of three timers, shared on the local network, its first timer
// running. Returns its id and the port of its share.
std::pair<QString, int> startSharedController(AppProcess& controller)
{
    controller.start();
    const CreatedSchedule schedule = createScheduleOnFirstStart(controller, "Talks", kTalks);
    const int port = shareOnTheLocalNetwork(controller);
    controller.click(cardPart(0, "playButton"));
    controller.waitFor(cardPart(0, "pauseButton"));
    return {schedule.controllerId, port};
}

void followsTheRunningFirstTimer(AppProcess& display)
{
    EXPECT_EQ(display.route().section('/', 0, 1), "/display");
    const auto left = secondsOf(waitForTick(display, "displayTimer"));
    EXPECT_TRUE(left && *left < 300 && *left > 240);
}

class LocalNetwork : public ::testing::Test {
protected:
    QString root = freshTempDir();
};

// The display's clock is 10 minutes fast and the controller's 5 s slow: the display counts on
// its controller's clock, which its share's answers carry.
TEST_F(LocalNetwork, ADisplayFollowsTheControllerAtItsAddressAndAfterItRestarts)
{
    AppProcess controller("controller", {root + "/controller", {}, {}, {}, std::chrono::seconds(-5)});
    AppProcess display("display", {root + "/display", {}, {}, {}, std::chrono::minutes(10)});
    const auto [id, port] = startSharedController(controller);

    display.start();
    connectDisplayOnFirstStart(display, id + "@127.0.0.1:" + QString::number(port));
    EXPECT_EQ(display.route(), "/display/" + id);
    followsTheRunningFirstTimer(display);
    expectOnOneClock(controller, &display);
    followPauseSelectAndResetAll(controller, display);
    followCues(controller, display);

    // The controller ends and starts again: the display says it is reconnecting meanwhile; the
    // controller shares on the same port, and the display, which kept its page, follows its next
    // commands.
    const QString location = controller.route();
    controller.quit();
    display.waitFor("reconnectingIndicator", std::chrono::seconds(30));
    controller.start();
    EXPECT_EQ(controller.waitForRoute([](const QString& l) { return l != "/"; }), location);
    controller.waitForValue("localShareLine", "text",
                            [&](const QString& t) { return t.endsWith(":" + QString::number(port)); });
    controller.click(cardPart(2, "playButton"));
    controller.waitFor(cardPart(2, "pauseButton"));
    // The third timer (15:00) counting; the second one shows 10:00.
    display.waitForValue("displayTimer", "text",
                         [](const QString& t) { return secondsOf(t) && *secondsOf(t) > 600 && *secondsOf(t) < 900; },
                         std::chrono::seconds(30), "the third timer counting after the restart");
    display.waitForCount("reconnectingIndicator", 0);
    expectOnOneClock(controller, &display);
    controller.click(cardPart(2, "pauseButton"));
    expectSameFrozenTime(controller, 2, display);
    controller.quit();
    display.quit();
}

TEST_F(LocalNetwork, ADisplayFindsTheControllerByItsIdThroughDiscovery)
{
    AvahiDaemon avahi;
    if (avahi.skipReason())
        GTEST_SKIP() << "no Avahi daemon to discover with: " << avahi.skipReason()->toStdString();
    AppProcess controller("controller", {root + "/controller", {}, {}, avahi.busAddress()});
    AppProcess display("display", {root + "/display", {}, {}, avahi.busAddress()});
    const auto [id, port] = startSharedController(controller);

    display.start();
    connectDisplayOnFirstStart(display, id);
    EXPECT_EQ(display.route(), "/display/" + id);
    followsTheRunningFirstTimer(display);
    followPauseSelectAndResetAll(controller, display);
    controller.quit();
    display.quit();
}

}  // namespace
