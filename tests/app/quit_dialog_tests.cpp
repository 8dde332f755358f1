// Quitting the real app offscreen: the dialog appears only when something would stop with the
// app, names it, and answers to Enter and Escape; every way of quitting goes through it, and the
// end of the desktop session quits without asking, with the preferences on disk.
#include "app/startup.h"
#include "app/window_placement.h"
#include "features/core/quit_guard.h"
#include "models/schedule_state.h"
#include "services/database/open_database.h"
#include "services/preferences/file_persister.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "support/temp_dirs.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// Returns the visible item of this name that is at place `index` counted from the top of the
// window, or null when fewer are shown. With cards at heights 80 and 200, index 1 gives the one at
// 200.
QQuickItem* findShown(QQuickWindow* window, const QString& name, int index = 0)
{
    QList<QQuickItem*> pending{window->contentItem()};
    QList<QQuickItem*> found;
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name && item->isVisible() && item->width() > 0)
            found.append(item);
        pending.append(item->childItems());
    }
    // The walk goes level by level through the tree, which says nothing about the place on screen,
    // so the matches are sorted by their vertical position in the window.
    std::sort(found.begin(), found.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
    return index < found.size() ? found[index] : nullptr;
}

// The app over a schedule of this device whose first timer starts the second at zero.
struct App {
    // `runningState`: the schedule's running state as an earlier run left it.
    explicit App(const QString& folder, std::optional<ScheduleState> runningState = std::nullopt)
        : prefsFile(folder + "/preferences.json")
    {
        // Everything the start reads is stored before makeRuntime: the preferences, the running
        // state if there is one, and the schedule. The app then opens directly on the schedule's
        // page.
        RunDatabase database{db::openDatabase(db::CloudOptions{}, std::nullopt, folder + "/documents.sqlite")};
        auto store = runTask(PreferencesStore::open(std::make_unique<FilePersister>(prefsFile)));
        // The same id as in the document's path below, which makes the schedule this device's own.
        runTask(store->setString("controller_id", "own001"));
        runTask(store->setString("last_route", "/controller/own001/s1"));
        if (runningState)
            runTask(store->setString("schedule/own001/s1", runningState->asMap().dump()));
        db::Json timers = db::Json::array({{{"name", "Welcome"}, {"duration", 300000}, {"at_zero", "next"}},
                                           {{"name", "Keynote"}, {"duration", 600000}}});
        runTask(database.database->set(*db::DocumentPath::parse("controllers/own001/schedules/s1"),
                                      {{"name", "Talks"}, {"timers", timers}}));
        runtime = makeRuntime(store, AppInfo{"1.2.3", "45"}, std::move(database));
        showRootWindow(*runtime);
        window = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
        // Quitting is only counted here, so a test can go on after it and see how often the app
        // would have ended.
        QuitGuard::instance().setQuitAction([this] { ++quits; });
        // A window closed here is opened again; the test process goes on.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // Index 1 is the second card, so both timers are on screen when a test begins. EXPECT is
        // used because googletest's ASSERT macros return and cannot stand in a constructor.
        EXPECT_TRUE(waitUntil([&] { return findShown(window, "timerCard", 1) != nullptr; }));
    }
    ~App()
    {
        // The guard is shared by all tests of the process. Without this reset, a test after the
        // one that ends the session would quit without being asked.
        QuitGuard::instance().setSessionEnding(false);
        runtime->engine.reset();
        pacelark::testing::drainEvents();
        runtime.reset();
    }
    QObject* dialog() const { return window->findChild<QObject*>("optionsDialog"); }
    bool dialogOpen() const { return dialog() && dialog()->property("opened").toBool(); }
    // Finds a part, such as a button, inside the card at `index`. Cards differ in the parts they
    // show, so the part's own number says nothing about its card: each shown part is tried until
    // one lies within the card, and null is returned when none does.
    QQuickItem* cardPart(int index, const char* part) const
    {
        QQuickItem* card = findShown(window, "timerCard", index);
        for (int i = 0; QQuickItem* item = findShown(window, part, i); ++i) {
            if (card && card->isAncestorOf(item))
                return item;
        }
        return nullptr;
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window, Qt::Key(k), modifiers);
        pacelark::testing::drainEvents();
    }

    QString prefsFile;
    std::unique_ptr<AppRuntime> runtime;
    QQuickWindow* window = nullptr;
    int quits = 0;
};

}  // namespace

TEST(QuitDialog, AsksOnlyWhenSomethingWouldStopAndNamesIt)
{
    // Declared before the app, so the clock is in place while the app starts and is destroyed
    // after it.
    pacelark::testing::FakeClock clock;
    App app(pacelark::testing::freshTempDir());

    // Nothing runs: Ctrl+Q, the menu's Quit and the close button end the app at once.
    app.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(app.quits, 1);
    EXPECT_FALSE(app.dialogOpen());
    pacelark::testing::drainEvents();
    // close() returns whether the window accepted it. With nothing running there is no question to
    // ask, and the window is shown again below for the rest of the test.
    EXPECT_TRUE(app.window->close()) << "the window may close: the app ends with it";
    EXPECT_FALSE(app.dialogOpen());
    app.window->show();

    // A running timer that starts the next one at zero: only this app can take that step.
    QTest::mouseClick(app.window, Qt::LeftButton, {}, [&] {
        QQuickItem* play = app.cardPart(0, "playButton");
        return play ? play->mapToScene({play->width() / 2, play->height() / 2}).toPoint() : QPoint();
    }());
    // The pause button in the card is the sign that its timer runs.
    ASSERT_TRUE(waitUntil([&] { return app.cardPart(0, "pauseButton") != nullptr; }));

    app.key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return app.dialogOpen(); }));
    EXPECT_EQ(app.quits, 1) << "nothing ends before the answer";
    EXPECT_EQ(app.dialog()->property("title").toString(), "Quit Pacelark?");
    EXPECT_EQ(findShown(app.window, "dialogMessage")->property("text").toString(),
              "Displays keep counting, but the next timer will not start by itself while Pacelark is closed");
    QQuickItem* quitButton = findShown(app.window, "dialogButton_Quit");
    ASSERT_NE(quitButton, nullptr);
    EXPECT_NE(findShown(app.window, "dialogButton_Cancel"), nullptr);
    EXPECT_TRUE(waitUntil([&] { return quitButton->hasActiveFocus(); })) << "the keyboard starts on Quit";

    // Escape: nothing ends and the timer runs on.
    app.key(Qt::Key_Escape);
    // Waits until the dialog is gone, so that the check for an open dialog further down can only
    // be met by a new one.
    ASSERT_TRUE(waitUntil([&] { return app.dialog() == nullptr; }));
    EXPECT_EQ(app.quits, 1);
    EXPECT_NE(app.cardPart(0, "pauseButton"), nullptr);

    // The close button asks the same, the window stays until the answer; Enter quits.
    EXPECT_FALSE(app.window->close());
    ASSERT_TRUE(waitUntil([&] { return app.dialogOpen(); }));
    EXPECT_TRUE(app.window->isVisible());
    // Return goes to whatever has the focus, so the key is sent only when the new dialog's Quit
    // button has it.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* button = findShown(app.window, "dialogButton_Quit");
        return button && button->hasActiveFocus();
    }));
    app.key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return app.quits == 2; }));
}

// The running timer comes from the stored state and nobody presses play in this run, so the guard
// has to know of it from the start alone.
TEST(QuitDialog, AsksForATimerThatWasRunningAtStartBeforeAnythingIsPublished)
{
    pacelark::testing::FakeClock clock;
    const auto entry = [](Duration duration, std::optional<Instant> started, const char* name) {
        return TimerState{std::make_shared<const MTimerController>(duration, std::nullopt, started, std::nullopt), name};
    };
    using namespace std::chrono_literals;
    // "Welcome" started one minute ago on a clock that the test holds and lasts five, so four
    // minutes are left. "Keynote" has no start time and does not run.
    ScheduleState running{"Talks", {entry(5min, clock.now() - 1min, "Welcome"), entry(10min, std::nullopt, "Keynote")}, 0};
    App app(pacelark::testing::freshTempDir(), running);
    ASSERT_TRUE(waitUntil([&] { return app.cardPart(0, "pauseButton") != nullptr; }));
    app.key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return app.dialogOpen(); }));
    EXPECT_EQ(app.quits, 0);
    app.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app.dialog() == nullptr; }));
}

// A timer is started first, so that quitting would normally ask. The missing dialog at the end is
// then due to the end of the session alone.
TEST(QuitDialog, TheEndOfTheSessionQuitsWithoutAskingAndWritesWhatIsPending)
{
    pacelark::testing::FakeClock clock;
    const QString folder = pacelark::testing::freshTempDir();
    App app(folder);
    QTest::mouseClick(app.window, Qt::LeftButton, {}, [&] {
        QQuickItem* play = app.cardPart(0, "playButton");
        return play ? play->mapToScene({play->width() / 2, play->height() / 2}).toPoint() : QPoint();
    }());
    ASSERT_TRUE(waitUntil([&] { return app.cardPart(0, "pauseButton") != nullptr; }));

    // Moved just now: its place is still settling when the session manager asks.
    const QRect moved = app.window->geometry().translated(-10, -10).intersected(app.window->screen()->availableGeometry());
    // No wait stands between the move and the end of the session, so the new place can only be on
    // disk if sessionEnding() writes it before it returns.
    app.window->setGeometry(moved);
    app.runtime->sessionEnd->sessionEnding();
    // Reads the file itself and not the store, which could hold a value that has not been written
    // yet.
    QFile file(app.prefsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto stored = QJsonDocument::fromJson(file.readAll()).object().value("window_geometry").toString().toStdString();
    // Stops the test when the text is no valid placement, as the next line dereferences the
    // result.
    ASSERT_TRUE(parsePlacement(stored));
    EXPECT_EQ(parsePlacement(stored)->geometry, app.window->geometry()) << "on disk before the app is ended";

    app.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(app.quits, 1);
    EXPECT_FALSE(app.dialogOpen());
    EXPECT_TRUE(app.window->close()) << "logging out is not held up";
    EXPECT_FALSE(app.dialogOpen());
}

// A single reason is given as a plain sentence. With several, each gets its own line with a bullet
// in front, in the order they were passed.
TEST(QuitDialog, NamesEachThingThatStopsOnALineOfItsOwn)
{
    EXPECT_EQ(QuitGuard::describe({StopsWithApp::holdAtZero}),
              QStringList{"Displays keep counting, but the timer will not stop at zero while Pacelark is closed"});
    const QStringList lines = QuitGuard::describe(
        {StopsWithApp::nextTimerStart, StopsWithApp::remoteControl, StopsWithApp::localShare});
    // Stops here on a wrong number of lines, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "• Displays keep counting, but the next timer will not start by itself while Pacelark is closed");
    EXPECT_TRUE(lines[1].startsWith("• Remote control stops"));
    EXPECT_TRUE(lines[2].startsWith("• The local-network share stops"));
}
