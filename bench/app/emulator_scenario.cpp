#include "emulator_process.h"
#include "measures.h"
#include "scenarios.h"
#include "second_window_latency.h"
#include "user_flows.h"

#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace pacelark::bench {
namespace {

using e2e::AppProcess;
using e2e::cardPart;

// Full screen, the display's processor time while the controller's card `card` runs, from the
// moment the display shows `from` on.
double displayCpuWhileRunning(AppProcess& controller, AppProcess& display, int card, const QString& from,
                              double seconds)
{
    controller.click(cardPart(card, "playButton"));
    display.waitForValue("displayTimer", "text", [&](const QString& t) { return t == from; });
    return cpuPerWallSecond(display, seconds);
}

// The display's processor time with the time of day in its corner (ticking with its seconds)
// while the same hour-long timer runs: the clock's own figure beside the timer's. The clock is
// switched on the way a user does it, in the display's settings, and off again after.
double displayCpuWithClock(AppProcess& display, const QString& controllerId, double seconds)
{
    const auto setClock = [&](const char* on) {
        display.key("Escape");
        display.waitForValue("displayViewModel", "fullScreen", [](const QString& v) { return v == "false"; });
        display.click("backButton");
        display.waitFor("controllerSelectorPage");
        display.click("settingsButton");
        display.waitFor("showClockTile");
        if (display.read("showClockTile", "on") != on)
            display.click("showClockTile");
        display.waitForValue("showClockTile", "on", [&](const QString& v) { return v == on; });
        display.click("backButton");
        display.waitFor("controllerSelectorPage");
        display.click("controllerRow_" + controllerId);
        display.waitFor("displayTimer");
        display.click("fullScreenButton");
        display.waitForValue("displayViewModel", "fullScreen", [](const QString& v) { return v == "true"; });
    };
    setClock("true");
    display.waitForValue("displayClock", "visible", [](const QString& v) { return v == "true"; });
    QThread::msleep(500);
    const double cpu = cpuPerWallSecond(display, seconds);
    setClock("false");
    return cpu;
}

}  // namespace

void measureOverEmulator(const Settings& settings, RunFigures& figures)
{
    QTemporaryDir root;
    testing::EmulatorProcess emulator;
    AppProcess controller("controller", {root.path() + "/controller", emulator.hostPort(), {}});
    // The display's clock runs 5 s fast: it counts on the cloud database's clock all the same.
    AppProcess display("display", {root.path() + "/display", emulator.hostPort(), {}, {}, std::chrono::seconds(5)});

    const FloorFigures controllerFloor = startAgainstFloor(controller, "controller", "controller", figures);
    const auto schedule = createScheduleOnFirstStart(
        controller, "Bench", {{"10000", "Talk", "1:00:00"}, {"100", "Pitch", "01:00"}, {"10", "Flash", "00:10"}});
    // A controller is known to displays once it has run a timer.
    controller.click(cardPart(0, "playButton"));
    const FloorFigures displayFloor = startAgainstFloor(display, "display", "display", figures);
    connectDisplayOnFirstStart(display, schedule.controllerId);

    recordCommandLatencies(controller, display, settings.commands, "emulator", figures);
    recordClockAgreement(controller, display, 20, "emulator", figures);

    if (settings.commands % 2 == 1)
        controller.click(cardPart(0, "playButton"));
    display.click("fullScreenButton");
    display.waitForValue("displayViewModel", "fullScreen", [](const QString& v) { return v == "true"; });
    // An hour (the ring's end moves a pixel every second or so), a minute (every frame or
    // two) and ten seconds, counted down into overtime until the ring is full again.
    QThread::msleep(500);
    figures.add("display CPU s per s, 1 h timer", cpuPerWallSecond(display, settings.fullScreenSeconds));
    figures.add("display CPU s per s, 1 h timer with the time of day",
                displayCpuWithClock(display, schedule.controllerId, settings.fullScreenSeconds));
    figures.add("display CPU s per s, 1 min timer",
                displayCpuWhileRunning(controller, display, 1, "00:59", settings.fullScreenSeconds));
    figures.add("display CPU s per s, 10 s timer",
                displayCpuWhileRunning(controller, display, 2, "00:09", std::min(18, settings.fullScreenSeconds)));
    if (const QString folder = qEnvironmentVariable("PACELARK_E2E_ARTIFACTS"); !folder.isEmpty())
        display.screenshot(folder + "/bench-display-full-screen.png");

    peakMemoryAgainstFloor(controller, controllerFloor, "controller", "controller", figures);
    peakMemoryAgainstFloor(display, displayFloor, "display", "display", figures);
    // After the memory figures, which the extra window would change.
    figures.add("command to second window p50 ms",
                percentile(e2e::secondWindowLatenciesMs(controller, settings.commands), 0.50));
    controller.quit();
    display.quit();
}

}  // namespace pacelark::bench
