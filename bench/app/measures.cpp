/*
 * Drives running app processes with clicks and automation requests and turns their replies into
 * figures. For a latency, a property is watched in one app, a click returns its time, and the
 * frame events are polled until one shows the expected value. The recording functions reduce such
 * series to percentiles, or repeated clock readings to maxima, and add them under labels that
 * carry the database's name. Frame times and click times are subtracted directly, so they have to
 * share one clock.
 */
#include "measures.h"

#include "user_flows.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>

#include <optional>

namespace pacelark::bench {
namespace {

// Polls until the app gives a positive first frame time. The result counts from the process start
// to the time the app noted, so the 20 ms between polls does not add to it.
double firstFrameMs(e2e::AppProcess& app)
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

}  // namespace

FloorFigures startAgainstFloor(e2e::AppProcess& app, const std::string& what, const std::string& recordAs,
                               RunFigures& figures)
{
    // Each starts a second after whatever ran before it (the emulator's own start-up, the other
    // app's commands, the app itself), so that neither competes with the other's background.
    QThread::msleep(1000);
    app.start();
    const double ours = firstFrameMs(app);
    const QString api = app.request({{"op", "info"}}).value("graphicsApi").toString();
    QThread::msleep(1000);
    const FloorFigures floor = measureFloor(api);
    figures.compare(what + " start-up ms (" + api.toStdString() + ")", ours, floor.firstFrameMs);
    if (!recordAs.empty())
        figures.add("start-up ratio to floor (" + recordAs + ")", ours / floor.firstFrameMs);
    return floor;
}

void peakMemoryAgainstFloor(e2e::AppProcess& app, const FloorFigures& floor, const std::string& what,
                            const std::string& recordAs, RunFigures& figures)
{
    // The summary gets a difference, while the printed line shows a ratio: 300 MiB against a floor
    // of 180 MiB records 120 and prints 1.667.
    const double ours = static_cast<double>(app.peakRssKb()) / 1024;
    figures.compare(what + " peak RSS MiB", ours, floor.peakRssMiB);
    if (!recordAs.empty())
        figures.add("peak RSS over floor MiB (" + recordAs + ")", ours - floor.peakRssMiB);
}

namespace {

// Clicks `button(i)` `commands` times and gives for each click the time from its release to the
// first frame of `watcher` in which the watched property reads `expected(i)`.
std::vector<double> clickToWatchedFrameMs(e2e::AppProcess& controller, e2e::AppProcess& watcher, int commands,
                                          const std::function<e2e::Selector(int)>& button,
                                          const std::function<QString(int)>& expected)
{
    watcher.request({{"op", "frames"}});
    std::vector<double> latencies;
    for (int i = 0; i < commands; ++i) {
        // The next click is made only after the frame for this one was found, so the commands do
        // not overlap.
        const qint64 clicked = controller.click(button(i));
        QElapsedTimer waited;
        waited.start();
        std::optional<qint64> shown;
        while (!shown) {
            if (waited.elapsed() > 20000)
                watcher.fail("command " + QString::number(i) + " never reached the screen");
            for (const auto& event : watcher.request({{"op", "frames"}}).value("events").toArray()) {
                const auto e = event.toObject();
                const auto ns = static_cast<qint64>(e.value("ns").toDouble());
                // The value alone would not do: it alternates, so an event from two clicks earlier
                // reads the same. The time check rules that one out, and testing shown keeps the
                // first match in the reply.
                if (!shown && e.value("value").toString() == expected(i) && ns >= clicked)
                    shown = ns;
            }
            if (!shown)
                QThread::msleep(2);
        }
        latencies.push_back(static_cast<double>(*shown - clicked) / 1e6);
    }
    return latencies;
}

}  // namespace

std::vector<double> clickToFrameLatenciesMs(e2e::AppProcess& controller, e2e::AppProcess& watcher,
                                            const QJsonObject& watch, int commands, bool firstStarts)
{
    // The caller's selector says which timer to watch, and the operation and the property are
    // filled in here.
    QJsonObject request = watch;
    request.insert("op", "watch");
    request.insert("prop", "refreshing");
    watcher.request(request);
    // With firstStarts false, click 0 pauses and click 1 starts; with true it is the other way
    // round. The button and the expected value both follow this test, so they cannot drift apart.
    auto starts = [firstStarts](int i) { return (i % 2 == 0) == firstStarts; };
    return clickToWatchedFrameMs(
        controller, watcher, commands,
        [&](int i) { return e2e::cardPart(0, starts(i) ? "playButton" : "pauseButton"); },
        [&](int i) { return starts(i) ? QString("true") : QString("false"); });
}

std::vector<double> cueLatenciesMs(e2e::AppProcess& controller, e2e::AppProcess& display, int commands)
{
    // This watch has to be set before the clicks, since the polling below only reads frame events
    // and does not choose a property.
    display.request({{"op", "watch"}, {"name", "displayArea"}, {"index", 0}, {"prop", "visible"}});
    // Blackout on and off in turn: the display's timer area hides and shows again.
    const auto latencies = clickToWatchedFrameMs(
        controller, display, commands, [](int) { return e2e::Selector("blackoutButton"); },
        [](int i) { return i % 2 == 0 ? QString("false") : QString("true"); });
    // An odd count ends with the blackout on: of 5 clicks, numbers 0, 2 and 4 turn it on. One more
    // click, which is not timed, turns it off again.
    if (commands % 2 == 1)
        controller.click("blackoutButton");
    return latencies;
}

std::vector<double> commandLatenciesMs(e2e::AppProcess& controller, e2e::AppProcess& display, int commands)
{
    return clickToFrameLatenciesMs(controller, display, {{"name", "displayTimer"}, {"index", 0}}, commands, false);
}

void recordCommandLatencies(e2e::AppProcess& controller, e2e::AppProcess& display, int commands,
                            const std::string& database, RunFigures& figures)
{
    // An odd number of commands leaves the card paused. A caller that needs it running afterwards
    // has to start it again, as measureOverEmulator does.
    const auto latencies = commandLatenciesMs(controller, display, commands);
    figures.add("command to display p50 ms (" + database + ")", percentile(latencies, 0.50));
    figures.add("command to display p95 ms (" + database + ")", percentile(latencies, 0.95));
    const auto cues = cueLatenciesMs(controller, display, commands);
    figures.add("cue to display p50 ms (" + database + ")", percentile(cues, 0.50));
    figures.add("cue to display p95 ms (" + database + ")", percentile(cues, 0.95));
}

double cpuPerWallSecond(e2e::AppProcess& app, double seconds)
{
    const double before = app.cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    // Divides by the time that really passed, since a sleep can last longer than asked. 3 CPU
    // seconds over 30 s give 0.1, and a process busy on several threads can exceed 1.
    return (app.cpuSeconds() - before) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

void recordClockAgreement(e2e::AppProcess& controller, e2e::AppProcess& display, int readings,
                          const std::string& database, RunFigures& figures)
{
    double corrected = 0, uncorrected = 0, uncertainty = 0;
    for (int i = 0; i < readings; ++i) {
        const e2e::AppClock c = controller.clock();
        const e2e::AppClock d = display.clock();
        // Gaps of 1200 and -300 microseconds differ by 1.5 ms. The largest difference is kept, so
        // one bad reading shows in the result.
        corrected = std::max(corrected, std::abs(static_cast<double>(d.gapUs() - c.gapUs())) / 1000);
        uncorrected = std::max(uncorrected, std::abs(static_cast<double>(d.localGapUs() - c.localGapUs())) / 1000);
        // The two bounds are added because the readings may be off in opposite directions.
        uncertainty = std::max(uncertainty, static_cast<double>(c.boundUs() + d.boundUs()) / 1000);
        // 20 readings sleep 100 ms each, about 2 s together. The lower limit of 1 keeps the
        // divisor from being zero.
        QThread::msleep(2000 / static_cast<unsigned long>(std::max(readings, 1)));
    }
    const std::string label = "display vs controller time left, clocks 5 s apart, max |difference| ms";
    figures.add(label + " (" + database + ")", corrected);
    // This label is not among the summary labels, so the figure shows only in the lines of its
    // run.
    figures.add(label + " (" + database + ", uncorrected)", uncorrected);
    figures.add("clock reading uncertainty ms (" + database + ")", uncertainty);
}

}  // namespace pacelark::bench
