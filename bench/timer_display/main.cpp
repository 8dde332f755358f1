// How much processor time a running timer view costs: a full-screen-sized display with its
// ring, shown for a while offscreen, with and without skipping ticks that change no pixel; and
// beside it what the display's time of day costs, ticking with its seconds, alone and with the
// timer.
//
//   timer_display_bench [seconds per run, default 10] [timer duration in minutes, default 60]
#include "features/timer_face/timer_record.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The timer, the display page's clock in its corner (as the page sets it at this size), or both.
const char* kScene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.TimerFace
import Pacelark.TimerDisplay
ApplicationWindow {
    width: 1920; height: 1080; visible: true
    Material.accent: "#276A49"
    property alias display: display
    property bool withTimer: true
    property bool withClock: false
    TimerDisplay {
        id: display; visible: withTimer; anchors.fill: parent; anchors.margins: 24; showArc: true
    }
    Label {
        id: clock
        visible: withClock
        anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 24
        text: timeOfDay.text
        opacity: 0.8
        font.pixelSize: 38
        TimeOfDayClock { id: timeOfDay; running: clock.visible }
    }
}
)";

enum class Shown { timer, clock, timerAndClock };

struct Run {
    double cpuPerWallSecond;
    int frames;
};

Run measure(QQmlEngine& engine, Shown shown, bool skipInvisibleChanges, int seconds, std::chrono::minutes duration)
{
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl("qrc:/bench/TimerDisplayBench.qml"));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "scene did not load: %s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    root->setProperty("withTimer", shown != Shown::clock);
    root->setProperty("withClock", shown != Shown::timer);
    auto* display = root->property("display").value<QObject*>();
    display->setProperty("skipInvisibleChanges", skipInvisibleChanges);
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    auto record = std::make_shared<const pacelark::MTimerController>(duration, std::nullopt, now, std::nullopt);
    if (shown != Shown::clock)
        display->setProperty("controller", QVariant::fromValue(pacelark::TimerRecord(record)));

    std::atomic<int> frames{0};
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
    // Let the first frames settle before measuring.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    frames = 0;
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const Run run{(processCpuSeconds() - cpuBefore) / wall, frames.load()};
    // PACELARK_VIEW_SHOTS=<dir> keeps a picture of the view for looking at.
    const QString shots = qEnvironmentVariable("PACELARK_VIEW_SHOTS");
    if (!shots.isEmpty())
        window->grabWindow().save(shots + "/timer_display_bench.png");
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle("Material");
    QFontDatabase::addApplicationFont(":/fonts/MaterialIcons-Regular.ttf");
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const auto duration = std::chrono::minutes(argc > 2 ? std::atoi(argv[2]) : 60);

    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    std::printf("running timer of %d min, 1920x1080, %d s per run\n", static_cast<int>(duration.count()), seconds);
    const auto print = [&](const char* label, const Run& run) {
        std::printf("%-38s cpu %.3f s per wall s, %.1f frames/s\n", label, run.cpuPerWallSecond,
                    run.frames / static_cast<double>(seconds));
    };
    print("repainting every changed fraction:", measure(engine, Shown::timer, false, seconds, duration));
    print("skipping invisible ticks:", measure(engine, Shown::timer, true, seconds, duration));
    // The time of day shows its seconds: one change a second, at the second's turn.
    print("time of day alone:", measure(engine, Shown::clock, true, seconds, duration));
    print("timer and time of day:", measure(engine, Shown::timerAndClock, true, seconds, duration));
    return 0;
}
