// The whole app measured as a user meets it: a controller and a display process on the test
// emulator over loopback.
//
//   pacelark_app_bench [--runs N] [--commands N] [--full-screen-seconds S]
//
// Prints, per run and as min / median / max over the runs:
//   - latency from a controller command (start, pause: the release of the click) to the first
//     frame on the display's screen that shows the new record, p50 and p95;
//   - CPU seconds per wall-clock second of the display showing a running timer full screen;
//   - time from process start to the first frame of the mode selection page;
//   - peak resident memory of each process;
//   - latency from a command to the first frame of the controller's own second-screen window.
#include "app_process.h"
#include "emulator_process.h"
#include "second_window_latency.h"
#include "user_flows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pacelark::e2e;

namespace {

struct Settings {
    int runs = 3;
    int commands = 100;
    int fullScreenSeconds = 30;
};

using Figures = std::map<std::string, double>;

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::min<double>(values.size() - 1, p * static_cast<double>(values.size())));
    return values[at];
}

double firstFrameMs(AppProcess& app)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        const auto ns = static_cast<qint64>(app.request({{"op", "frames"}}).value("firstFrameNs").toDouble());
        if (ns > 0)
            return static_cast<double>(ns - app.startedNs()) / 1e6;
        QThread::msleep(20);
    }
    app.fail("no frame was shown");
}

// Clicks pause and start in turn on the controller's first card (which runs) and, for each,
// waits for the display's first frame that shows the new running state.
std::vector<double> commandLatenciesMs(AppProcess& controller, AppProcess& display, int commands)
{
    display.request({{"op", "watch"}, {"name", "displayTimer"}, {"index", 0}, {"prop", "refreshing"}});
    display.request({{"op", "frames"}});
    std::vector<double> latencies;
    for (int i = 0; i < commands; ++i) {
        const bool start = i % 2 == 1;
        const qint64 clicked = controller.click(cardPart(0, start ? "playButton" : "pauseButton"));
        const QString expected = start ? "true" : "false";
        QElapsedTimer waited;
        waited.start();
        std::optional<qint64> shown;
        while (!shown) {
            if (waited.elapsed() > 20000)
                display.fail("command " + QString::number(i) + " never reached the display");
            for (const auto& event : display.request({{"op", "frames"}}).value("events").toArray()) {
                const auto e = event.toObject();
                const auto ns = static_cast<qint64>(e.value("ns").toDouble());
                if (!shown && e.value("value").toString() == expected && ns >= clicked)
                    shown = ns;
            }
            if (!shown)
                QThread::msleep(5);
        }
        latencies.push_back(static_cast<double>(*shown - clicked) / 1e6);
    }
    return latencies;
}

double cpuPerWallSecond(AppProcess& app, int seconds)
{
    QThread::msleep(500);
    const double before = app.cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QThread::msleep(static_cast<unsigned long>(seconds) * 1000);
    return (app.cpuSeconds() - before) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

Figures runOnce(const Settings& settings)
{
    QTemporaryDir root;
    pacelark::testing::EmulatorProcess emulator;
    AppProcess controller("controller", {root.path() + "/controller", emulator.hostPort(), {}});
    AppProcess display("display", {root.path() + "/display", emulator.hostPort(), {}});
    Figures figures;

    controller.start();
    figures["controller start-up to first frame (ms)"] = firstFrameMs(controller);
    const auto schedule =
        createScheduleOnFirstStart(controller, "Bench", {{"10000", "Talk", "1:00:00"}, {"100", "Pitch", "01:00"}});
    // A controller is known to displays once it has run a timer.
    controller.click(cardPart(0, "playButton"));
    display.start();
    figures["display start-up to first frame (ms)"] = firstFrameMs(display);
    connectDisplayOnFirstStart(display, schedule.controllerId);

    const auto latencies = commandLatenciesMs(controller, display, settings.commands);
    figures["command to display frame p50 (ms)"] = percentile(latencies, 0.50);
    figures["command to display frame p95 (ms)"] = percentile(latencies, 0.95);

    if (settings.commands % 2 == 1)
        controller.click(cardPart(0, "playButton"));
    display.click("fullScreenButton");
    display.waitForValue("displayViewModel", "fullScreen", [](const QString& v) { return v == "true"; });
    // An hour-long timer (the ring moves a pixel every few seconds), then a one-minute one
    // (it moves every frame).
    figures["display full screen CPU s per wall s, 1 h timer"] = cpuPerWallSecond(display, settings.fullScreenSeconds);
    controller.click(cardPart(1, "playButton"));
    display.waitForValue("displayTimer", "text", [](const QString& t) { return t == "00:59"; });
    figures["display full screen CPU s per wall s, 1 min timer"] = cpuPerWallSecond(display, settings.fullScreenSeconds);
    if (const QString folder = qEnvironmentVariable("PACELARK_E2E_ARTIFACTS"); !folder.isEmpty())
        display.screenshot(folder + "/bench-display-full-screen.png");

    figures["controller peak RSS (MiB)"] = static_cast<double>(controller.peakRssKb()) / 1024;
    figures["display peak RSS (MiB)"] = static_cast<double>(display.peakRssKb()) / 1024;
    // After the memory figures, which the extra window would change.
    figures["command to second window p50 (ms)"] = percentile(secondWindowLatenciesMs(controller, settings.commands), 0.50);
    controller.quit();
    display.quit();
    return figures;
}

Settings parse(const QStringList& args)
{
    Settings s;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == "--runs")
            s.runs = value;
        else if (args[i] == "--commands")
            s.commands = value;
        else if (args[i] == "--full-screen-seconds")
            s.fullScreenSeconds = value;
        else
            throw std::invalid_argument("unknown option " + args[i].toStdString());
        if (value < 1)
            throw std::invalid_argument(args[i].toStdString() + " needs a positive number");
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const Settings settings = parse(app.arguments());
        std::printf("%d runs, %d commands each, %d s full screen; platform %s\n", settings.runs, settings.commands,
                    settings.fullScreenSeconds,
                    qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? (qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb")
                                                                   : qgetenv("QT_QPA_PLATFORM").constData());
        std::map<std::string, std::vector<double>> all;
        for (int run = 1; run <= settings.runs; ++run) {
            std::printf("run %d\n", run);
            for (const auto& [name, value] : runOnce(settings)) {
                std::printf("  %-52s %10.3f\n", name.c_str(), value);
                all[name].push_back(value);
            }
            std::fflush(stdout);
        }
        std::printf("\n%-54s %10s %10s %10s\n", "over the runs", "min", "median", "max");
        for (auto& [name, values] : all) {
            std::sort(values.begin(), values.end());
            std::printf("  %-52s %10.3f %10.3f %10.3f\n", name.c_str(), values.front(), values[values.size() / 2],
                        values.back());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pacelark_app_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
