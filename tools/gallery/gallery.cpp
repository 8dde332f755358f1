// Renders every page of the app, light and dark, the display page in its three timer
// themes, the keyboard shortcuts dialog and a focus ring, into PNG files: `pacelark_gallery <output folder>`.
// Runs offscreen on sample data in a private data folder; touches nothing of the user's.
#include "app/startup.h"
#include "engine/published_timer.h"
#include "engine/run_log/run_log_file.h"
#include "utils/clock.h"
#include "models/controller_model.h"
#include "models/plan.h"
#include "features/core/dialog_service.h"
#include "features/core/quit_guard.h"
#include "services/providers/default_database.h"
#include "services/database/open_database.h"
#include "services/preferences/file_persister.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"
#include "services/preferences/second_screen_choice.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>

using namespace pacelark;
using namespace std::chrono;

namespace {

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename T>
T wait(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<void> { result = co_await task; };
    auto running = run();
    while (!result)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return std::move(*result);
}

void wait(QCoro::Task<void> task)
{
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await task;
        done = true;
    };
    auto running = run();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::string instantText(system_clock::time_point t)
{
    const std::time_t seconds = system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S.000", &local);
    return buffer;
}

// The app's clock stands still at this instant while the gallery runs, so that two renderings
// of the same pages are identical to the pixel: half a second into a second, far from any
// turn of the digits.
const Instant galleryNow = time_point_cast<seconds>(system_clock::now()) + milliseconds(500);

// A running timer of `total` seconds with `left` seconds left (negative: overtime).
db::Json runningTimer(int total, int left)
{
    const auto started = galleryNow - seconds(total - left);
    return {{"duration", total * 1000}, {"remaining_duration", total * 1000}, {"started", instantText(started)},
            {"stopped", nullptr}};
}

// A timer of `total` seconds paused a minute ago with `left` seconds left.
db::Json pausedTimer(int total, int left)
{
    const auto stopped = galleryNow - minutes(1);
    const auto started = stopped - seconds(total - left);
    return {{"duration", total * 1000}, {"remaining_duration", total * 1000}, {"started", instantText(started)},
            {"stopped", instantText(stopped)}};
}

db::DocumentPath doc(const std::string& path)
{
    return *db::DocumentPath::parse(path);
}

// A morning run to a plan: planned to start half an hour ago, opened two minutes late, the
// opening ran 1:20 over; the keynote now runs, 3:20 behind the plan.
struct PlannedMorning {
    db::Json schedule;
    db::Json state;
    db::Json keynote;
};

PlannedMorning plannedMorning()
{
    const auto planned = time_point_cast<minutes>(galleryNow) - minutes(30);
    const auto openingStarted = planned + minutes(2);
    const auto keynoteStarted = openingStarted + minutes(21) + seconds(20);
    PlannedMorning m;
    m.schedule = {{"name", "Morning Plan"},
                  {"timers", db::Json::array({{{"name", "Opening"}, {"duration", 1200000}, {"at_zero", "hold"}},
                                              {{"name", "Keynote"}, {"duration", 2700000}},
                                              {{"name", "Panel"}, {"duration", 1800000}},
                                              {{"name", "Lunch"}, {"duration", 3600000}}})},
                  {"planned_start", instantText(planned)}};
    m.keynote = {{"duration", 2700000}, {"remaining_duration", 2700000}, {"started", instantText(keynoteStarted)},
                 {"stopped", nullptr}};
    const auto idle = [](int ms) {
        return db::Json{{"duration", ms}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}};
    };
    m.state = {{"name", "Morning Plan"},
               {"timers", db::Json::array({{{"timer", {{"duration", 1200000}, {"remaining_duration", 1200000},
                                                       {"started", instantText(openingStarted)},
                                                       {"stopped", instantText(keynoteStarted)}}},
                                            {"name", "Opening"}},
                                           {{"timer", m.keynote}, {"name", "Keynote"}},
                                           {{"timer", idle(1800000)}, {"name", "Panel"}},
                                           {{"timer", idle(3600000)}, {"name", "Lunch"}}})},
               {"activeIndex", 1},
               {"showStarted", instantText(openingStarted)}};
    return m;
}

void seed(db::DocumentDatabase& database, PreferencesStore& prefs)
{
    wait(prefs.setString("controller_id", "demo01"));
    db::Json timers = db::Json::array({{{"name", "Welcome"}, {"duration", 300000}},
                                       {{"name", "Keynote"}, {"duration", 1800000}},
                                       {{"name", "Questions"}, {"duration", 600000}}});
    wait(database.set(doc("controllers/demo01/schedules/s1"), {{"name", "Conference Day"}, {"timers", timers}}));
    wait(database.set(doc("controllers/demo01/schedules/s2"), {{"name", "Team Standup"}, {"timers", db::Json::array()}}));
    // The schedule's running state, as the app leaves it: the active first timer runs in its
    // warning phase; the second was paused after it ran over.
    db::Json state = {{"name", "Conference Day"},
                      {"timers", db::Json::array({{{"timer", runningTimer(300, 45)}, {"name", "Welcome"}},
                                                  {{"timer", pausedTimer(1800, -95)}, {"name", "Keynote"}},
                                                  {{"timer", {{"duration", 600000}, {"remaining_duration", nullptr},
                                                              {"started", nullptr}, {"stopped", nullptr}}},
                                                   {"name", "Questions"}}})},
                      {"activeIndex", 0}};
    wait(prefs.setString("schedule/demo01/s1", state.dump()));
    const PlannedMorning morning = plannedMorning();
    wait(database.set(doc("controllers/demo01/schedules/s3"), morning.schedule));
    wait(prefs.setString("schedule/demo01/s3", morning.state.dump()));
    wait(prefs.setString("controller_history", R"({"demo01":"Main Stage","x1y2z3":""})"));
}

QQuickWindow* windowOf(AppRuntime& runtime)
{
    return qobject_cast<QQuickWindow*>(runtime.engine->rootObjects().first());
}

void save(QQuickWindow* window, const QString& file)
{
    // The pointer rests outside the window: a control that the page slid under while it came
    // in shows no hover state or tooltip.
    QMouseEvent away(QEvent::MouseMove, QPointF(-50, -50), QPointF(-50, -50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &away);
    pump(300);
    if (!window->grabWindow().save(file))
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

void shoot(AppRuntime& runtime, const QString& location, const QString& file)
{
    // "/" opens the last page of the previous run; forget it so the mode selection shows.
    if (location == "/")
        wait(state::readNotifier(*runtime.container, preferencesProvider(preference_keys::lastRoute))->set("/"));
    runtime.router->go(location);
    pump(900);
    save(windowOf(runtime), file);
}

// The second-screen window of the controller, showing the keynote it runs.
void shootSecondScreen(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/controller/demo01/s1");
    // As the schedule page's play button publishes it.
    state::readNotifier(*runtime.container, publishedTimerProvider)->publish(MTimerController::fromMap(runningTimer(1800, 1234)));
    const std::string screen = QGuiApplication::primaryScreen()->name().toStdString();
    wait(storeSecondScreenChoice(*runtime.container, {true, screen}));
    pump(300);
    QQuickWindow* window = runtime.secondScreen->window();
    if (!window) {
        std::fprintf(stderr, "the second-screen window did not open\n");
        return;
    }
    window->resize(960, 540);
    pump(900);
    save(window, file);
    wait(storeSecondScreenChoice(*runtime.container, {false, screen}));
    pump(200);
}

// The cloud connection dialog with a pasted configuration read back.
void shootCloudDialog(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/display/settings");
    pump(600);
    auto* window = qobject_cast<QQuickWindow*>(runtime.engine->rootObjects().first());
    // The tile of the settings page on screen (a page that was left may not be gone yet).
    QQuickItem* tile = nullptr;
    for (QQuickItem* item : window->findChildren<QQuickItem*>("cloudConnectionTile")) {
        if (item->window() && item->isVisible())
            tile = item;
    }
    if (!tile) {
        std::fprintf(stderr, "no cloud connection tile\n");
        return;
    }
    QMetaObject::invokeMethod(tile, "clicked");
    pump(400);
    auto* dialog = tile->parentItem() ? window->findChild<QObject*>("cloudConnectionDialog") : nullptr;
    if (auto* field = dialog ? dialog->findChild<QQuickItem*>("cloudConfigField") : nullptr)
        field->setProperty("text", R"(const firebaseConfig = {
  apiKey: "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY",
  authDomain: "stage-timer-42.firebaseapp.com",
  databaseURL: "https://stage-timer-42.firebaseio.com",
  projectId: "stage-timer-42",
  appId: "1:1046372830121:web:4b1d7c3e55c1b2a0"
};)");
    pump(600);
    save(window, file);
    if (dialog)
        QMetaObject::invokeMethod(dialog, "close");
    pump(400);
}

// The visible item named `name` whose `property` is `value` (any visible one when `property` is
// empty), on the page on screen.
QQuickItem* visibleItem(QQuickWindow* window, const char* name, const char* property = "", const QVariant& value = {})
{
    // Through the item tree: list delegates are items of their view, not children of the window.
    QList<QQuickItem*> pending{window->contentItem()};
    QQuickItem* found = nullptr;
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->objectName() == QLatin1String(name) && (!*property || item->property(property) == value))
            found = item;
        pending.append(item->childItems());
    }
    return found;
}

// A press, a move in steps and a release, as a hand on the mouse makes them.
void dragAcross(QQuickWindow* window, QPointF from, QPointF to)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        QTest::mouseMove(window, (from + (to - from) * i / kSteps).toPoint(), 10);
        pump(10);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint(), 10);
}

void clickOn(QQuickWindow* window, QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    QCoreApplication::processEvents();
}

// The schedule page locked by its padlock, with the hint a click on a card gave.
void shootShowLock(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/controller/demo01/s1");
    pump(600);
    QQuickWindow* window = windowOf(runtime);
    QQuickItem* lock = visibleItem(window, "showLockButton");
    if (!lock) {
        std::fprintf(stderr, "no padlock on the schedule page\n");
        return;
    }
    clickOn(window, lock);
    pump(300);
    if (QQuickItem* name = visibleItem(window, "cardName", "text", QString("Questions")))
        clickOn(window, name);
    pump(300);
    save(window, file);
    clickOn(window, lock);
    pump(300);
}

// The schedule list just after a schedule was swiped away, offering to bring it back.
void shootUndoSnackbar(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/controller");
    pump(600);
    QQuickWindow* window = windowOf(runtime);
    QQuickItem* row = visibleItem(window, "ownScheduleRow", "title", QString("Team Standup"));
    if (!row) {
        std::fprintf(stderr, "no schedule row to swipe\n");
        return;
    }
    dragAcross(window, row->mapToScene(QPointF(row->width() * 0.1, row->height() / 2)),
               row->mapToScene(QPointF(row->width() * 0.75, row->height() / 2)));
    pump(400);
    save(window, file);
    // Well within its time: the schedule stays.
    if (QQuickItem* undo = visibleItem(window, "snackbarAction"))
        clickOn(window, undo);
    pump(300);
}

// The keyboard shortcuts dialog over the schedule page, as F1 shows it.
void shootKeyboardShortcuts(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/controller/demo01/s1");
    pump(400);
    DialogService::instance().keyboardShortcuts("schedule");
    pump(900);
    save(windowOf(runtime), file);
    if (auto* dialog = windowOf(runtime)->findChild<QObject*>("keyboardShortcutsDialog"))
        QMetaObject::invokeMethod(dialog, "close");
    pump(400);
}

// The schedule page as Tab leaves it on the running timer's pause button: the focus ring shows
// what Space would press.
void shootFocusRing(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/controller/demo01/s1");
    pump(900);
    QQuickWindow* window = windowOf(runtime);
    for (int i = 0; i < 20; ++i) {
        const QQuickItem* focused = window->activeFocusItem();
        if (focused && focused->objectName() == "pauseButton")
            break;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
        pump(50);
    }
    const QQuickItem* focused = window->activeFocusItem();
    if (!focused || focused->objectName() != "pauseButton") {
        std::fprintf(stderr, "Tab did not reach the pause button\n");
        return;
    }
    save(window, file);
}

// The question Ctrl+Q asks on the schedule page while the running timer is to start the next one
// at zero.
void shootQuitDialog(AppRuntime& runtime, db::DocumentDatabase& database, const QString& file)
{
    const auto schedule = doc("controllers/demo01/schedules/s1");
    const db::Json plain = *wait(database.get(schedule));
    db::Json advancing = plain;
    advancing["timers"][0]["at_zero"] = "next";
    wait(database.set(schedule, advancing));
    runtime.router->go("/");
    pump(200);
    runtime.router->go("/controller");
    pump(400);
    runtime.router->go("/controller/demo01/s1");
    pump(900);
    QuitGuard::instance().requestQuit();
    pump(900);
    save(windowOf(runtime), file);
    if (auto* dialog = windowOf(runtime)->findChild<QObject*>("optionsDialog"))
        QMetaObject::invokeMethod(dialog, "close");
    pump(400);
    wait(database.set(schedule, plain));
    pump(200);
}

// A finished run of the conference day, as the run log keeps it: the keynote ran long.
void seedRunLog()
{
    const Instant began = galleryNow - hours(3);
    auto timer = [&](int index, const char* title, minutes planned, seconds ran, Instant started, int pauses, seconds nudged) {
        TimerRun t;
        t.index = index;
        t.title = title;
        t.planned = planned;
        t.started = started;
        t.stopped = started + ran;
        t.ran = ran;
        t.pauses = pauses;
        t.paused = seconds(pauses * 40);
        t.nudges = nudged != seconds(0) ? 1 : 0;
        t.nudged = nudged;
        return t;
    };
    ScheduleRun run{"demo01", "s1", "Conference Day", began, began + minutes(52), {}};
    run.timers.push_back(timer(0, "Welcome", minutes(5), seconds(4 * 60 + 20), began, 0, seconds(0)));
    run.timers.push_back(timer(1, "Keynote", minutes(30), seconds(36 * 60 + 15), began + minutes(5), 1, seconds(300)));
    run.timers.push_back(timer(2, "Questions", minutes(10), seconds(8 * 60 + 5), began + minutes(42), 0, seconds(0)));
    RunLog log{{run}};
    RunLogFile(defaultRunLogPath()).save(log);
}

// The import preview of a programme pasted from a spreadsheet, one line of which cannot be read.
void shootSheetImport(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/controller");
    pump(600);
    QQuickWindow* window = windowOf(runtime);
    QObject* dialog = nullptr;
    for (QObject* candidate : window->findChildren<QObject*>("sheetImportDialog"))
        dialog = candidate;
    QObject* model = dialog ? dialog->findChild<QObject*>("sheetImportModel") : nullptr;
    if (!model) {
        std::fprintf(stderr, "no import dialog\n");
        return;
    }
    QMetaObject::invokeMethod(dialog, "open");
    QMetaObject::invokeMethod(model, "readText", Q_ARG(QString, QStringLiteral(
        "Time start\tTime end\tSegment\tWarning\tNotes\n"
        "9:00\t9:05\tWelcome\t1m\tHouse lights down\n"
        "9:05\t9:35\tKeynote: Building for the Stage\t5m\t\n"
        "9:35\t9:45\tQuestions\t2m\tMics in the aisles\n"
        "9:45\tlater\tCoffee break\t\t\n"
        "10:15\t11:00 AM\tPanel: Running on time\t5m\t\n")));
    model->setProperty("scheduleName", QStringLiteral("Conference Day 2"));
    pump(900);
    save(window, file);
    QMetaObject::invokeMethod(dialog, "close");
    pump(400);
}

// The report of the conference day's run, from the schedule page.
void shootReport(AppRuntime& runtime, const QString& file)
{
    runtime.router->go("/controller/demo01/s1");
    pump(600);
    QQuickWindow* window = windowOf(runtime);
    QObject* dialog = nullptr;
    for (QObject* candidate : window->findChildren<QObject*>("scheduleReportDialog"))
        dialog = candidate;
    if (!dialog) {
        std::fprintf(stderr, "no report dialog\n");
        return;
    }
    QMetaObject::invokeMethod(dialog, "open");
    pump(900);
    save(window, file);
    QMetaObject::invokeMethod(dialog, "close");
    pump(400);
}

// The display page's layout chosen in its ⋮ menu, as a user chooses it.
void chooseLayout(AppRuntime& runtime, const char* layout)
{
    runtime.router->go("/display/demo01");
    pump(600);
    QQuickWindow* window = windowOf(runtime);
    QQuickItem* button = nullptr;
    for (QQuickItem* item : window->findChildren<QQuickItem*>("displayMenuButton")) {
        if (item->isVisible())
            button = item;
    }
    if (!button) {
        std::fprintf(stderr, "no display menu button\n");
        return;
    }
    QMetaObject::invokeMethod(button, "clicked");
    pump(300);
    // The menu's entries stand in the window's overlay, beside the page's items.
    QObject* entry = nullptr;
    QList<QQuickItem*> items{window->contentItem()};
    while (!items.isEmpty() && !entry) {
        QQuickItem* item = items.takeLast();
        if (item->objectName() == QStringLiteral("layoutItem_") + layout)
            entry = item;
        items += item->childItems();
    }
    if (!entry) {
        std::fprintf(stderr, "no layout entry %s\n", layout);
        return;
    }
    QMetaObject::invokeMethod(entry, "triggered");
    pump(300);
}

// Every display layout in the phases a speaker meets, in a window of the two common screen sizes,
// with a title, what comes next and a message.
void shootLayouts(AppRuntime& runtime, db::DocumentDatabase& database, const QString& out)
{
    QQuickWindow* window = windowOf(runtime);
    const QSize before = window->size();
    wait(database.set(doc("controllers/demo01"), runningTimer(1800, 1234)));
    wait(database.set(doc("controllers/demo01/cues/live"),
                      {{"message", "Two more questions, please"},
                       {"message_shown", true},
                       {"title", "Keynote: Building for the Stage"},
                       {"next_title", "Questions"}}));
    for (const char* layout : {"ring", "digits", "clock", "agenda", "minimal"}) {
        chooseLayout(runtime, layout);
        for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
            window->resize(size);
            const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
            const std::pair<db::Json, QString> phases[] = {{runningTimer(1800, 1234), "running"},
                                                           {runningTimer(1800, 95), "warning"},
                                                           {runningTimer(1800, -75), "overtime"}};
            for (const auto& [record, phase] : phases) {
                wait(database.set(doc("controllers/demo01"), record));
                shoot(runtime, "/display/demo01", out + "/layout-" + layout + "-" + phase + suffix);
                runtime.router->go("/display");
                pump(200);
            }
        }
    }
    // With the venue's branding: its background, accent and logo while the timer is on time.
    QImage logo(240, 80, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor("#FFC107"));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(4, 4, 72, 72));
        painter.setPen(Qt::white);
        QFont font;
        font.setPixelSize(40);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(88, 0, 152, 80), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("VENUE"));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    wait(database.set(doc("controllers/demo01/branding/current"),
                      {{"background", "#1A237E"}, {"accent", "#FFC107"}, {"logo", png.toBase64().toStdString()},
                       {"logo_type", "png"}}));
    wait(database.set(doc("controllers/demo01"), runningTimer(1800, 1234)));
    for (const char* layout : {"ring", "digits", "clock", "agenda", "minimal"}) {
        chooseLayout(runtime, layout);
        for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
            window->resize(size);
            shoot(runtime, "/display/demo01",
                  out + "/layout-" + layout + "-branded" + QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height()));
            runtime.router->go("/display");
            pump(200);
        }
    }
    wait(database.remove(doc("controllers/demo01/branding/current")));
    chooseLayout(runtime, "ring");
    wait(database.remove(doc("controllers/demo01/cues/live")));
    runtime.router->go("/display");
    window->resize(before);
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", data.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle("Material");
    clock::setNow([] { return galleryNow; });
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(out);

    std::shared_ptr<db::DocumentDatabase> database =
        db::openDatabase(db::CloudOptions{}, std::nullopt, data.path() + "/documents.sqlite");
    auto prefs = wait(PreferencesStore::open(std::make_unique<FilePersister>(data.path() + "/preferences.json")));
    seed(*database, *prefs);
    seedRunLog();

    auto runtime = makeRuntime(prefs, readAppInfo(), RunDatabase{database});
    showRootWindow(*runtime);
    auto* window = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
    window->resize(1100, 760);
    // The gallery only looks at the quit dialog: answering it ends nothing.
    QuitGuard::instance().setQuitAction([] {});

    const std::pair<QString, QString> pages[] = {
        {"/", "mode-selection"},        {"/controller", "schedule-list"},
        {"/controller/demo01/s1", "schedule"}, {"/controller/demo01/s1/edit", "schedule-editor"},
        {"/display", "controller-selector"}, {"/display/settings", "settings"},
    };
    // `pacelark_gallery <folder> layouts` renders the display layouts alone.
    if (argc > 2 && std::string(argv[2]) == "layouts") {
        shootLayouts(*runtime, *database, out);
        runtime->secondScreen.reset();
        runtime->engine.reset();
        return 0;
    }
    for (const char* mode : {"light", "dark"}) {
        // Through the preference provider, so the theme follows at once.
        wait(state::readNotifier(*runtime->container, preferencesProvider("theme_mode"))->set(mode));
        runtime->router->go("/");
        pump(400);
        for (const auto& [location, name] : pages)
            shoot(*runtime, location, out + "/" + name + "-" + mode + ".png");
        shootKeyboardShortcuts(*runtime, out + "/keyboard-shortcuts-" + mode + ".png");
        shootFocusRing(*runtime, out + "/focus-ring-" + mode + ".png");
        shootShowLock(*runtime, out + "/schedule-show-lock-" + mode + ".png");
        shootUndoSnackbar(*runtime, out + "/schedule-list-undo-" + mode + ".png");
        const std::pair<db::Json, QString> phases[] = {
            {runningTimer(600, 400), "default"}, {runningTimer(600, 90), "warning"}, {runningTimer(600, -75), "overtime"}};
        for (const auto& [record, phase] : phases) {
            wait(database->set(doc("controllers/demo01"), record));
            shoot(*runtime, "/display/demo01", out + "/display-" + phase + "-" + mode + ".png");
            runtime->router->go("/display");
            pump(200);
        }
        // The speaker's view of a talk with its title, what comes next and a message.
        wait(database->set(doc("controllers/demo01"), runningTimer(1800, 700)));
        wait(database->set(doc("controllers/demo01/cues/live"),
                           {{"message", "Five minutes to go: please take one more question"},
                            {"message_shown", true},
                            {"title", "Keynote: Building for the Stage"},
                            {"next_title", "Questions"}}));
        shoot(*runtime, "/display/demo01", out + "/display-cues-" + mode + ".png");
        runtime->router->go("/display");
        pump(200);
        // The operator paused the talk: dimmed digits and the word under them.
        wait(database->set(doc("controllers/demo01"), pausedTimer(1800, 754)));
        shoot(*runtime, "/display/demo01", out + "/display-paused-" + mode + ".png");
        runtime->router->go("/display");
        pump(200);
        // The talk ran over with the message still up: its band stands on the overtime page.
        wait(database->set(doc("controllers/demo01"), runningTimer(1800, -95)));
        shoot(*runtime, "/display/demo01", out + "/display-message-overtime-" + mode + ".png");
        runtime->router->go("/display");
        pump(200);
        // A display of a controller that deleted the schedule its timer came from.
        wait(database->set(doc("controllers/demo01/cues/live"), {{"schedule_deleted", true}}));
        shoot(*runtime, "/display/demo01", out + "/display-schedule-deleted-" + mode + ".png");
        wait(database->remove(doc("controllers/demo01/cues/live")));
        runtime->router->go("/display");
        pump(200);
        shootQuitDialog(*runtime, *database, out + "/quit-dialog-" + mode + ".png");
        // The morning run to a plan: the schedule page, then a display that shows the plan.
        shoot(*runtime, "/controller/demo01/s3", out + "/schedule-plan-" + mode + ".png");
        {
            const PlannedMorning morning = plannedMorning();
            const auto points = planPointsAt(*MSchedule::fromMap(morning.schedule),
                                             ScheduleState::fromMap(morning.state), galleryNow);
            wait(state::readNotifier(*runtime->container, preferencesProvider(preference_keys::displayOptions))
                     ->set(R"({"show_plan":true})"));
            wait(database->set(doc("controllers/demo01"), morning.keynote));
            wait(database->set(doc("controllers/demo01/cues/live"),
                               {{"title", "Keynote"}, {"next_title", "Panel"}, {"plan", points->toMap()}}));
            shoot(*runtime, "/display/demo01", out + "/display-plan-" + mode + ".png");
            wait(database->remove(doc("controllers/demo01/cues/live")));
            wait(state::readNotifier(*runtime->container, preferencesProvider(preference_keys::displayOptions))->set("{}"));
            runtime->router->go("/display");
            pump(200);
        }
        shootSecondScreen(*runtime, out + "/second-screen-" + mode + ".png");
        if (std::string(mode) == "light")
            shootLayouts(*runtime, *database, out);
        shootCloudDialog(*runtime, out + "/cloud-connection-" + mode + ".png");
        shootSheetImport(*runtime, out + "/sheet-import-" + mode + ".png");
        shootReport(*runtime, out + "/schedule-report-" + mode + ".png");
    }
    runtime->secondScreen.reset();
    runtime->engine.reset();
    return 0;
}
