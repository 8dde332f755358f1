// What each display layout costs and how large the digits layout sets the time: the share of
// the screen's height that the digits' ink fills, measured on a rendered frame at 1920×1080
// and 1280×720 (with the title, what comes next, the time of day and the phase's word; then
// with a two-line message as well), and each layout's processor time for a running timer of
// an hour and of ten seconds, offscreen.
//
//   display_layouts_bench [seconds per run, default 10]
#include "features/timer_face/timer_record.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// User plus system time of the whole process since it started, all threads together, so rendering
// counts even when it happens on a thread of its own. Only the difference between two readings
// says anything about a layout.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A layout as the display page sets it, fed by a stand-in of the page's view model with the
// texts a talk has, inside the page's margin.
const char* kScene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.TimerFace
import Pacelark.TimerDisplay
ApplicationWindow {
    id: window
    width: 1920; height: 1080; visible: true
    color: layout === "minimal" ? "black" : "#f9faf5"
    Material.accent: "#36684d"
    property string layout: "digits"
    property alias model: model
    QtObject {
        id: model
        property timerRecord record
        property string title: "Keynote: Building for the Stage"
        property string nextTitle: "Questions"
        property string message: ""
        property bool messageFlash: false
        property string phase: "standard"
        property string phaseWord: "On time"
        property bool showPhaseWord: window.layout === "digits" || window.layout === "minimal"
        property string nextStart: "10:30"
    }
    TimeOfDayClock { id: timeOfDay; running: window.layout !== "minimal" }
    readonly property var colors: ({ messageBand: "#b8efcc", onMessageBand: "#002112" })
    Loader {
        anchors.fill: parent
        anchors.margins: window.layout === "ring" ? 64 : Math.max(12, Math.min(window.width, window.height) * 0.03)
        sourceComponent: window.layout === "ring" ? ring : window.layout === "digits" ? digits
            : window.layout === "clock" ? clock : window.layout === "agenda" ? agenda : minimal
    }
    Component { id: ring; StageFace { record: model.record; title: model.title; nextTitle: model.nextTitle
                                      message: model.message; colors: window.colors; foreground: "#1b1c1b" } }
    Component { id: digits; DigitsLayout { display: model; colors: window.colors; foreground: "#1b1c1b"
                                           clockText: timeOfDay.text; showClock: true } }
    Component { id: clock; ClockLayout { display: model; colors: window.colors; foreground: "#1b1c1b"; clockText: timeOfDay.text } }
    Component { id: agenda; AgendaLayout { display: model; colors: window.colors; foreground: "#1b1c1b"; clockText: timeOfDay.text } }
    Component { id: minimal; MinimalLayout { display: model; colors: window.colors } }
}
)";

// Waits while still delivering events. A plain sleep would block this thread, and with it the QML
// timers, animations and frame requests that are to be measured.
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Loads the scene, then sets size, layout, message and timer on it from outside. The caller owns
// the returned root, which is the window itself, so the window lives exactly as long as that
// pointer. A scene that does not load ends the program with status 1.
std::unique_ptr<QObject> open(QQmlEngine& engine, const char* layout, QSize size, std::chrono::seconds duration,
                              const QString& message)
{
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl("qrc:/bench/DisplayLayoutsBench.qml"));
    std::unique_ptr<QObject> root(component.create());
    // The cast gives null both for a failed creation and for a root that is no window, so one
    // check covers the two.
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "scene did not load: %s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    window->resize(size);
    // The scene starts out as "digits"; changing the property re-evaluates the Loader's binding,
    // which swaps in the component for this layout along with its margins and background.
    root->setProperty("layout", QString::fromLatin1(layout));
    auto* model = root->property("model").value<QObject*>();
    model->setProperty("message", message);
    // Read after the scene has loaded, so that the time spent compiling the QML does not use up
    // part of a ten-second timer.
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    auto record = std::make_shared<const pacelark::MTimerController>(duration, std::nullopt, now, std::nullopt);
    // The QML property is declared as a timerRecord, so the variant has to hold the wrapper and
    // not the bare shared pointer.
    model->setProperty("record", QVariant::fromValue(pacelark::TimerRecord(record)));
    return root;
}

// The rows the digits' ink spans on a rendered frame, over the window's height: pixels inside
// the digits' box that stand out from the background by half the luminance range or more.
double digitsHeightShare(QQuickWindow* window)
{
    QQuickItem* digits = nullptr;
    // Walks the tree of visual children with a list used as a stack, stopping at the first item of
    // that name.
    QList<QQuickItem*> items{window->contentItem()};
    while (!items.isEmpty() && !digits) {
        QQuickItem* item = items.takeLast();
        if (item->objectName() == QLatin1String("displayDigits"))
            digits = item;
        items += item->childItems();
    }
    // Without the digits the share is 0, which main counts as a missed goal.
    if (!digits)
        return 0;
    // The fixed 32-bit format is what allows the scan lines to be read as QRgb below.
    const QImage frame = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    // Clipped to the frame, so the loops never read outside the image; a box wholly outside it
    // leaves them nothing to visit, and the result is 0.
    const QRect box = digits->mapRectToScene(digits->boundingRect()).toAlignedRect().intersected(frame.rect());
    // Sampled at the left edge, halfway down, where the Loader's margin (about 32 pixels at
    // 1920x1080) keeps the layout's content away.
    const int background = qGray(frame.pixel(0, frame.height() / 2));
    int top = -1;
    int bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) {
            // The absolute difference serves dark digits on light and light on dark alike. On the
            // light background, a grey of 248, a pixel counts from 120 downwards, so the faint
            // outer pixels of smoothed edges are left out.
            if (std::abs(qGray(line[x]) - background) >= 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One such pixel is enough for the row; top keeps the first row found and bottom
                // moves on to the last.
                break;
            }
        }
    }
    const QString shots = qEnvironmentVariable("PACELARK_VIEW_SHOTS");
    if (!shots.isEmpty())
        frame.save(shots + QStringLiteral("/digits_%1x%2.png").arg(frame.width()).arg(frame.height()));
    // Both end rows count, hence the + 1: ink from row 300 to row 731 is 432 rows, and 432 / 1080
    // = 0.40.
    return top < 0 ? 0 : (bottom - top + 1) / static_cast<double>(frame.height());
}

// Opens a fresh window for each measurement and drops it on return, so no earlier layout is still
// drawing during the next one. A result of 0.02 is 2 % of one core; several busy threads could
// bring it above 1.
double cpuPerWallSecond(QQmlEngine& engine, const char* layout, std::chrono::seconds duration, int seconds)
{
    const auto root = open(engine, layout, {1920, 1080}, duration, {});
    pump(500);  // the first frames settle
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    // With the default 10 seconds, a ten-second timer is watched from about 0.5 s after its start
    // to just past its end.
    pump(seconds * 1000);
    // Divides by the time that really passed, since the event loop may return later than asked.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    return (processCpuSeconds() - cpuBefore) / wall;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which chooses its platform plugin on
    // construction; a platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The style must be chosen before the first QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle("Material");
    QFontDatabase::addApplicationFont(":/fonts/MaterialIcons-Regular.ttf");
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");

    const QString twoLines = QStringLiteral("Two more questions, please, then we break for lunch; the next session "
                                            "starts in the main hall at half past one");
    // Gathers the verdict over both parts. A missed goal does not stop the measurements, so the
    // output is complete either way, and only the exit status and the last line tell the result.
    bool met = true;
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
        for (const bool withMessage : {false, true}) {
            const auto root = open(engine, "digits", size, std::chrono::hours(1), withMessage ? twoLines : QString());
            pump(700);
            const double share = digitsHeightShare(qobject_cast<QQuickWindow*>(root.get()));
            // The message takes room from the digits, so less is asked of them: 0.40 of 720 rows
            // is 288, and 0.30 is 216.
            const double goal = withMessage ? 0.30 : 0.40;
            met = met && share >= goal;
            std::printf("digits height share %dx%d%s: %.3f (goal >= %.2f)\n", size.width(), size.height(),
                        withMessage ? ", two-line message" : "", share, goal);
        }
    }
    std::printf("display cpu per layout, 1920x1080, %d s per run (goals <= 0.02 for 1 h, <= 0.05 for 10 s)\n", seconds);
    for (const char* layout : {"ring", "digits", "clock", "agenda", "minimal"}) {
        const double hour = cpuPerWallSecond(engine, layout, std::chrono::hours(1), seconds);
        const double tenSeconds = cpuPerWallSecond(engine, layout, std::chrono::seconds(10), seconds);
        // Both limits must hold for every layout: 0.021 for the hour fails the whole benchmark
        // even if the ten-second figure is well under 0.05.
        met = met && hour <= 0.02 && tenSeconds <= 0.05;
        std::printf("  %-8s 1 h timer %.3f CPU-s/s, 10 s timer %.3f CPU-s/s\n", layout, hour, tenSeconds);
    }
    std::printf("%s\n", met ? "all goals met" : "GOALS MISSED");
    return met ? 0 : 1;
}
