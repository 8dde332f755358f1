#include "follow_checks.h"

#include "user_flows.h"

#include <QThread>
#include <gtest/gtest.h>

namespace pacelark::e2e {

QString waitForTick(AppProcess& app, const Selector& timer)
{
    const QString before = app.read(timer, "text");
    return app.waitForValue(timer, "text", [&](const QString& t) { return t != before; }, std::chrono::seconds(5),
                            "a later second than " + before);
}

void expectSameFrozenTime(AppProcess& controller, int card, AppProcess& display)
{
    display.waitForValue("displayTimer", "refreshing", [](const QString& v) { return v == "false"; },
                         std::chrono::seconds(10), "paused");
    const QString shown = display.read("displayTimer", "text");
    QThread::msleep(1200);
    EXPECT_EQ(display.read("displayTimer", "text"), shown) << "a paused display keeps its time";
    EXPECT_EQ(controller.read(cardPart(card, "cardTime"), "text"), shown);
}

void followPauseSelectAndResetAll(AppProcess& controller, AppProcess& display)
{
    // Pause: the display freezes at the controller's time.
    controller.click(cardPart(0, "pauseButton"));
    expectSameFrozenTime(controller, 0, display);

    // Selecting another timer switches the display to it.
    controller.click(cardPart(1, "timerCardFrame"));
    display.waitForValue("displayTimer", "text", [](const QString& t) { return t == "10:00"; },
                         std::chrono::seconds(10), "the second timer");

    // Reset all, confirmed, while the second timer runs.
    controller.click(cardPart(1, "playButton"));
    waitForTick(display, "displayTimer");
    controller.click("resetAllButton");
    controller.click("dialogButton_Reset");
    display.waitForValue("displayTimer", "text", [](const QString& t) { return t == "10:00"; },
                         std::chrono::seconds(10), "reset");
    expectSameFrozenTime(controller, 1, display);
    EXPECT_EQ(controller.read(cardPart(0, "cardTime"), "text"), "05:00") << "every timer is reset";
}

}  // namespace pacelark::e2e
