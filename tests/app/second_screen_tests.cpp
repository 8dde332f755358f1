// The second-screen window of controller mode in the real app, offscreen with two screens
// ("Laptop" 1280×800, primary, and "Projector" 1920×1080 to its right; see two_screens.json):
// opening it from the schedule page, following the page's commands, full screen and back,
// closing it, a restart, and a screen that goes away.
#include "keyboard_help_titles.h"
#include "app/instance/display_windows.h"
#include "app/second_screen/screen_placement.h"
#include "app/window_placement.h"
#include "app/startup.h"
#include "models/controller_model.h"
#include "services/providers/default_database.h"
#include "services/database/open_database.h"
#include "services/preferences/file_persister.h"
#include "services/preferences/second_screen_choice.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "support/temp_dirs.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::FakeClock;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {


// Drives the real app with simulated clicks, keys and clock steps, and judges the result by
// searching each window's item tree for object names. The lookup helpers return null for whatever
// is not shown, so a wait can poll them until a window or page appears. App builds a runtime over
// a folder's database and preferences files, and a second App over the same folder plays the
// restart. The fixture holds the fake clock and the folder, which outlive every App in a test.
// Changes that arrive through the event loop are awaited before plain checks follow. The last two
// tests call the placement and text functions directly, without an app.
QList<QQuickItem*> itemsOf(QQuickWindow* window)
{
    QList<QQuickItem*> all;
    QList<QQuickItem*> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        all.append(item);
        pending.append(item->childItems());
    }
    return all;
}

// Null counts as not shown, so a failed lookup may be passed in. isVisible() already takes hidden
// parents into account, but opacity() is the item's own: an item inside a parent faded to zero
// still counts as shown.
bool shown(QQuickItem* item)
{
    return item && item->isVisible() && item->opacity() > 0 && item->width() > 0;
}

// The visible items called `name`, top to bottom.
QList<QQuickItem*> findAll(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* item : itemsOf(window)) {
        if (item->objectName() == name && shown(item))
            found.append(item);
    }
    // itemsOf() takes from the end of its list, so its order is not the order on screen. Sorting
    // by scene position lets an index mean a row. Items at the same height come in no fixed order,
    // as std::sort is not stable.
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return found;
}

// A null window or an index past the last match gives null, so this can be polled before the
// window exists. The index must not be negative.
QQuickItem* find(QQuickWindow* window, const QString& name, int index = 0)
{
    const auto all = window ? findAll(window, name) : QList<QQuickItem*>();
    return index < all.size() ? all[index] : nullptr;
}

// The assertion returns from this helper alone: on null the test is marked as failed but goes on
// with its next line. The click lands on the item's centre, mapped to the scene because the mouse
// event is sent to the window.
void click(QQuickItem* item)
{
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
}

// A missing item and an item without a text property both read as an empty string.
QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

// Callers dereference the result directly, so the name has to be that of a screen the platform
// provides.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// The app over a schedule of this device ("own001/s1": 5 and 10 minutes), opened at its page.
struct App {
    explicit App(const QString& folder, bool onSchedulePage = true)
    {
        RunDatabase database{db::openDatabase(db::CloudOptions{}, std::nullopt, folder + "/documents.sqlite")};
        auto store = runTask(PreferencesStore::open(std::make_unique<FilePersister>(folder + "/preferences.json")));
        // Seeds only a folder that has no controller id yet. A second App over the same folder
        // skips this and finds the preferences and documents as the first one left them, including
        // a changed route or a running timer.
        if (!store->getString("controller_id")) {
            runTask(store->setString("controller_id", "own001"));
            runTask(store->setString("last_route", "/controller/own001/s1"));
            // Durations are in milliseconds: 300000 shows as 05:00 and 600000 as 10:00.
            db::Json timers = db::Json::array({{{"name", "Welcome"}, {"duration", 300000}},
                                               {{"name", "Keynote"}, {"duration", 600000}}});
            runTask(database.database->set(*db::DocumentPath::parse("controllers/own001/schedules/s1"),
                                          {{"name", "Talks"}, {"timers", timers}}));
        }
        // The database moves into the runtime here; tests reach it afterwards through
        // runtime->database.
        runtime = makeRuntime(store, AppInfo{"1.2.3", "45"}, std::move(database));
        showRootWindow(*runtime);
        main = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
        // Index 1 is the second of the two seeded timers, so the page has laid out both once it is
        // found. Tests that start on another route pass false, since no card would come. EXPECT is
        // used because the ASSERT macros cannot be used in a constructor.
        if (onSchedulePage) {
            EXPECT_TRUE(waitUntil([&] { return find(main, "timerCard", 1) != nullptr; }));
        }
    }
    ~App()
    {
        // The second window is built on the engine, so it goes first. The events left over from
        // both are then drained while the rest of the runtime still exists. A test may have reset
        // secondScreen already; resetting it again does nothing.
        runtime->secondScreen.reset();
        runtime->engine.reset();
        pacelark::testing::drainEvents();
        runtime.reset();
    }
    // Null while no second window is open. It reads through secondScreen, so it must not be called
    // after a test has reset that.
    QQuickWindow* second() const { return runtime->secondScreen->window(); }
    // Both cards contain parts of the same names, so a match must also be a descendant of the card
    // at this index. Gives null when either the card or the part is not shown.
    QQuickItem* card(int index, const char* part) const
    {
        QQuickItem* card = find(main, "timerCard", index);
        for (QQuickItem* item : card ? itemsOf(main) : QList<QQuickItem*>()) {
            if (item->objectName() == part && shown(item) && card->isAncestorOf(item))
                return item;
        }
        return nullptr;
    }
    // Parses the preference anew on each call, so it can be polled while a change is still being
    // stored.
    SecondScreenChoice stored() const
    {
        return secondScreenChoiceFromText(runtime->preferences->getString("second_screen"));
    }
    std::unique_ptr<AppRuntime> runtime;
    // Owned by the engine as its root object, so it is valid only until the destructor resets the
    // engine.
    QQuickWindow* main = nullptr;
};

// findChild() searches the QObject tree at any depth, so it reaches the model although that is not
// a visual item that itemsOf() would list.
QObject* pageModel(QQuickWindow* window)
{
    return window ? window->findChild<QObject*>("displayViewModel") : nullptr;
}

// The window's state and the page's own flag must agree; a page that thinks it is full screen
// inside a normal window does not pass. The geometry must equal the whole screen, not just its
// free area.
bool fullScreenOn(QQuickWindow* window, const QString& screen)
{
    return window && window->isVisible() && window->visibility() == QWindow::FullScreen
           && window->screen()->name() == screen && window->geometry() == screenNamed(screen)->geometry()
           && pageModel(window)->property("fullScreen").toBool();
}

// Asks that the window lies wholly inside the screen, not at which place, so tests do not depend
// on the exact default position.
bool windowedOn(QQuickWindow* window, const QString& screen)
{
    return window && window->isVisible() && window->visibility() == QWindow::Windowed
           && window->screen()->name() == screen && screenNamed(screen)->geometry().contains(window->geometry())
           && !pageModel(window)->property("fullScreen").toBool();
}

class SecondScreen : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs on a platform with
    // other screens and fails in confusing ways.
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs on the two-screen offscreen platform";
        ASSERT_EQ(QGuiApplication::primaryScreen()->name(), "Laptop");
    }
    FakeClock clock;
    QString folder = pacelark::testing::freshTempDir();
};

TEST_F(SecondScreen, OpensFullScreenOnTheOtherScreenAndFollowsTheSchedulePageAtOnce)
{
    App app(folder);
    EXPECT_EQ(app.second(), nullptr);
    click(find(app.main, "showOnScreenButton"));
    ASSERT_TRUE(waitUntil([&] { return findAll(app.main, "screenMenuItem").size() == 2; }));
    const auto items = findAll(app.main, "screenMenuItem");
    EXPECT_EQ(textOf(items[0]), "Laptop · 1280 × 800 (this window)");
    EXPECT_EQ(textOf(items[1]), "Projector · 1920 × 1080");
    // Looked up among the QObject children, because itemsOf() walks visual items and a popup menu
    // is not one itself.
    QObject* menu = app.main->findChild<QObject*>("screenMenu");
    EXPECT_EQ(menu->property("currentIndex").toInt(), 1) << "the other screen is the default";
    click(items[1]);

    ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.second(), "Projector"); }));
    EXPECT_EQ(app.stored(), (SecondScreenChoice{true, "Projector"}));
    // Before the start: the opened schedule's first timer, still, at its full time.
    ASSERT_TRUE(waitUntil([&] { return find(app.second(), "displayTimer") != nullptr; }));
    // Kept for the rest of the test. Comparing it with a fresh lookup after the start shows that
    // the view was not rebuilt.
    QQuickItem* timer = find(app.second(), "displayTimer");
    EXPECT_EQ(find(app.second(), "displayLoading"), nullptr);
    EXPECT_FALSE(timer->property("refreshing").toBool());
    EXPECT_EQ(textOf(timer), "05:00");

    click(app.card(0, "playButton"));
    ASSERT_TRUE(waitUntil([&] { return timer->property("refreshing").toBool(); })) << "live at the start";
    EXPECT_EQ(find(app.second(), "displayTimer"), timer) << "the same view, not a reconnect";
    EXPECT_EQ(textOf(timer), "05:00");
    // Ninety seconds off five minutes leave 210 seconds, 03:30. The fake clock jumps at once; the
    // wait is for the display to catch up.
    clock.advance(90s);
    ASSERT_TRUE(waitUntil([&] { return textOf(timer) == "03:30"; }));
    EXPECT_EQ(textOf(app.card(0, "cardTime")), "03:30");

    click(app.card(0, "pauseButton"));
    ASSERT_TRUE(waitUntil([&] { return !timer->property("refreshing").toBool(); }));
    EXPECT_NE(find(app.second(), "timerPausedWord"), nullptr) << "paused looks paused, with the command";
    // A timer that went on counting would read 03:20 after this. Since no change is expected there
    // is nothing to wait for, so the events are drained to give a wrong update its chance to show.
    clock.advance(10s);
    pacelark::testing::drainEvents();
    EXPECT_EQ(textOf(timer), "03:30");
    click(app.card(0, "playButton"));
    ASSERT_TRUE(waitUntil([&] { return timer->property("refreshing").toBool(); }));
    EXPECT_EQ(find(app.second(), "timerPausedWord"), nullptr) << "and running again does not";

    // F11 and Escape as on the display page.
    QTest::keyClick(app.second(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return windowedOn(app.second(), "Projector"); }));
    // The icon names what a press would do next, so a windowed display offers full screen.
    EXPECT_EQ(find(app.second(), "fullScreenButton")->property("iconName").toString(), "fullscreen");
    EXPECT_EQ(find(app.second(), "displayAppBar"), nullptr) << "a window of its own has no page to go back to";
    QTest::keyClick(app.second(), Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.second(), "Projector"); }));

    // F1 shows the display's keys over this window, not over the main one.
    QTest::keyClick(app.second(), Qt::Key_F1);
    QObject* help = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog object exists only while the help is in use, so it is looked up again at each
        // poll and must also report itself as opened.
        help = app.second()->findChild<QObject*>("keyboardShortcutsDialog");
        return help && help->property("opened").toBool();
    }));
    QStringList groups;
    for (const QString& title : pacelark::testing::keyboardHelpGroupTitles(help))
        groups << title;
    EXPECT_EQ(groups, (QStringList{"Everywhere", "Display"}));
    EXPECT_EQ(app.main->findChild<QObject*>("keyboardShortcutsDialog"), nullptr);
    QTest::keyClick(app.second(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app.second()->findChild<QObject*>("keyboardShortcutsDialog") == nullptr; }));
    EXPECT_TRUE(fullScreenOn(app.second(), "Projector")) << "Escape closed the help, not full screen";
}

TEST_F(SecondScreen, ComesBackAtTheNextStartOnItsScreenAndClosingItLeavesTheTimerRunning)
{
    {
        App app(folder);
        // Storing the choice is enough to open the window; no click on the menu is needed.
        runTask(storeSecondScreenChoice(*app.runtime->container, {true, "Projector"}));
        ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.second(), "Projector"); }));
        click(app.card(1, "playButton"));
        ASSERT_TRUE(waitUntil([&] { return textOf(find(app.second(), "displayTimer")) == "10:00"; }));
        // Let the published record reach the controller document.
        ASSERT_TRUE(waitUntil([&] {
            // The first App ends with this block. Without the wait it could go before the start is
            // written, and the next App would find no running timer.
            const auto doc = runTask(app.runtime->database.database->get(*db::DocumentPath::parse("controllers/own001")));
            return doc && !(*doc)["started"].is_null();
        }));
    }
    // The clock moves while no App exists, so the 09:00 below has to be worked out from the stored
    // start: 600 seconds less 60. A stored remaining time would still read 10:00.
    clock.advance(60s);
    App app(folder);
    ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.second(), "Projector"); })) << "open at the last end";
    ASSERT_TRUE(waitUntil([&] { return textOf(find(app.second(), "displayTimer")) == "09:00"; }))
        << "the running timer from the controller document";

    app.second()->close();
    ASSERT_TRUE(waitUntil([&] { return app.second() == nullptr; }));
    // The window's going and the storing of the choice are awaited separately, as the one does not
    // show that the other is done.
    ASSERT_TRUE(waitUntil([&] { return !app.stored().open; }));
    EXPECT_EQ(app.stored().screen, "Projector") << "the screen stays chosen";
    EXPECT_NE(app.card(1, "pauseButton"), nullptr) << "the timer still runs";
    EXPECT_EQ(textOf(app.card(1, "cardTime")), "09:00");
}

TEST_F(SecondScreen, MovesToThePrimaryScreenInAWindowWhenItsScreenGoesAndBackWhenItReturns)
{
    App app(folder);
    // The app's own window follows the system's screens; this one a list the test changes.
    app.runtime->secondScreen.reset();
    // The lambda below reads this list by reference, so assigning to it changes what the window is
    // told at its next look. It is declared before the window so that it outlives it.
    QList<QScreen*> present = QGuiApplication::screens();
    SecondScreenWindow window(*app.runtime->container, *app.runtime->engine, app.main, [&] { return present; });
    runTask(storeSecondScreenChoice(*app.runtime->container, {true, "Projector"}));
    ASSERT_TRUE(waitUntil([&] { return fullScreenOn(window.window(), "Projector"); }));

    present = {screenNamed("Laptop")};
    // The platform's real screens both stay, so Qt announces nothing; the test has to tell the
    // window that the list changed.
    window.screensChanged();
    ASSERT_TRUE(waitUntil([&] { return windowedOn(window.window(), "Laptop"); }));
    EXPECT_EQ(find(window.window(), "fullScreenButton")->property("iconName").toString(), "fullscreen");
    // The forced move must not be stored as if the operator had left the window windowed, or the
    // projector's return would bring it back windowed instead of full screen.
    EXPECT_EQ(app.stored(), (SecondScreenChoice{true, "Projector"})) << "the choice outlives the unplugging";

    present = QGuiApplication::screens();
    window.screensChanged();
    ASSERT_TRUE(waitUntil([&] { return fullScreenOn(window.window(), "Projector"); }));
}

// Display windows that later starts ask for (`--display <id> --screen <n> --full-screen`).
TEST_F(SecondScreen, DisplayWindowsOfTheCommandLineOpenWhereAskedOnePerControllerAndCloseWithTheApp)
{
    App app(folder);
    DisplayWindows windows(*app.runtime->engine, app.main);
    CommandLine onProjector;
    onProjector.displayId = "own001";
    // Screens count from 1 here: 2 is the projector, and the 3 used further down names a screen
    // that is not there.
    onProjector.screen = 2;
    onProjector.fullScreen = true;
    windows.open(onProjector);
    // A QPointer turns null when its window is deleted, which lets the last check tell deletion
    // from hiding.
    QPointer<QQuickWindow> own = windows.window("own001");
    ASSERT_TRUE(waitUntil([&] { return fullScreenOn(own, "Projector") && find(own, "displayPage"); }));
    EXPECT_EQ(find(own, "displayPage")->property("controllerId").toString(), "own001");
    // own001 is also this device's stored controller id, yet a window asked for on the command
    // line does not treat it as its own.
    EXPECT_FALSE(find(own, "displayPage")->property("ownController").toBool());
    EXPECT_EQ(own->objectName(), "displayWindow");
    // (What it shows is the display page's; the end-to-end tests watch it follow the timer.)

    // The same controller again: the same window, left where it is.
    CommandLine again;
    // Neither a screen nor full screen is set. If these defaults were applied to the open window,
    // it would leave full screen.
    again.displayId = "own001";
    windows.open(again);
    EXPECT_EQ(windows.count(), 1);
    EXPECT_EQ(windows.window("own001"), own);
    EXPECT_TRUE(fullScreenOn(own, "Projector"));
    // Another controller, no screen named (or one that is not there): a window beside the
    // operator's.
    CommandLine other;
    other.displayId = "abc123";
    other.screen = 3;
    windows.open(other);
    EXPECT_EQ(windows.count(), 2);
    ASSERT_TRUE(waitUntil([&] { return windowedOn(windows.window("abc123"), "Laptop"); }));

    // Closing one by hand forgets it; the main window's closing closes the rest.
    windows.window("abc123")->close();
    // Read without a wait: the window has to be forgotten by the time close() returns.
    EXPECT_EQ(windows.count(), 1);
    app.main->close();
    EXPECT_TRUE(waitUntil([&] { return windows.count() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return !own; })) << "gone, not only hidden";
}

TEST_F(SecondScreen, ComesBackFullScreenOrWindowedOnItsScreenAsItWasLeft)
{
    {
        App app(folder);
        runTask(storeSecondScreenChoice(*app.runtime->container, {true, "Projector"}));
        ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.second(), "Projector"); }));
        // The stored value has three states: unset lets the placement decide, while true and false
        // record how the window was left.
        EXPECT_EQ(app.stored().fullScreen, std::nullopt) << "nothing stored while the placement decides";
        QTest::keyClick(app.second(), Qt::Key_Escape);
        // An unset optional does not equal false, so this wait ends only once a value has really
        // been stored.
        ASSERT_TRUE(waitUntil([&] { return app.stored().fullScreen == false; }));
        EXPECT_TRUE(windowedOn(app.second(), "Projector")) << "storing it moves nothing";
    }
    {
        App app(folder);
        ASSERT_TRUE(waitUntil([&] { return windowedOn(app.second(), "Projector"); })) << "windowed, as it was left";
        click(find(app.second(), "fullScreenButton"));
        ASSERT_TRUE(waitUntil([&] { return app.stored().fullScreen == true; }));
    }
    App app(folder);
    ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.second(), "Projector"); }));
}

// The main window on the display page, full screen on the projector when the app closed.
TEST_F(SecondScreen, TheMainWindowComesBackFullScreenOnItsScreenOrWindowedOnThePrimary)
{
    const QRect projector = screenNamed("Projector")->availableGeometry();
    {
        App app(folder);
        // With the whole 1920 × 1080 projector free, this is a 1220 × 680 place at (1380, 100),
        // clear of every edge and so not mistaken for full screen.
        app.main->setGeometry(projector.adjusted(100, 100, -600, -300));
        // The normal place must be stored before the window goes full screen, because the check at
        // the end of this block expects to find it unchanged beside the full-screen flag.
        ASSERT_TRUE(waitUntil([&] {
            const auto text = app.runtime->preferences->getString("window_geometry");
            return text && parsePlacement(*text) && parsePlacement(*text)->screen == "Projector";
        }));
        app.runtime->router->go("/display/own001");
        ASSERT_TRUE(waitUntil([&] { return find(app.main, "fullScreenButton") != nullptr; }));
        click(find(app.main, "fullScreenButton"));
        ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.main, "Projector"); }));
        ASSERT_TRUE(waitUntil([&] {
            const auto text = app.runtime->preferences->getString("window_geometry");
            return text && parsePlacement(*text) && parsePlacement(*text)->fullScreen;
        }));
        EXPECT_EQ(parsePlacement(*app.runtime->preferences->getString("window_geometry"))->geometry,
                  projector.adjusted(100, 100, -600, -300))
            << "the normal place stays, to return to";
    }
    {
        // The last route is now the display page, which has no timer cards to wait for.
        App app(folder, false);
        ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.main, "Projector"); }));
        EXPECT_EQ(find(app.main, "displayAppBar"), nullptr);
        // The page's own full screen: its toggle (F11, Escape) leaves it.
        QMetaObject::invokeMethod(pageModel(app.main), "toggleFullScreen");
        ASSERT_TRUE(waitUntil([&] { return windowedOn(app.main, "Projector"); }));
        QMetaObject::invokeMethod(pageModel(app.main), "toggleFullScreen");
        ASSERT_TRUE(waitUntil([&] { return fullScreenOn(app.main, "Projector"); }));
        // Full screen again and stored, because the last part of the test starts from this record:
        // the missing screen has to override a full-screen flag that is really set.
        ASSERT_TRUE(waitUntil([&] {
            const auto text = app.runtime->preferences->getString("window_geometry");
            return text && parsePlacement(*text) && parsePlacement(*text)->fullScreen;
        }));
    }

    // The projector has gone since: a normal window on the primary screen.
    auto store = runTask(PreferencesStore::open(std::make_unique<FilePersister>(folder + "/preferences.json")));
    // Only the screen name changes. The flag stays set, and the geometry still starts beyond the
    // laptop's right edge, so the next start has to replace both.
    WindowPlacement gone = *parsePlacement(*store->getString("window_geometry"));
    gone.screen = "Unplugged";
    runTask(store->setString("window_geometry", placementText(gone)));
    // Let go before the next App opens the same file through a store of its own.
    store.reset();
    App app(folder, false);
    ASSERT_TRUE(waitUntil([&] { return find(app.main, "fullScreenButton") != nullptr; }));
    EXPECT_EQ(app.main->visibility(), QWindow::Windowed);
    EXPECT_EQ(app.main->screen()->name(), "Laptop");
    EXPECT_TRUE(screenNamed("Laptop")->availableGeometry().contains(app.main->geometry()));
    EXPECT_FALSE(pageModel(app.main)->property("fullScreen").toBool());
}

TEST(ScreenPlacement, TheChosenScreenFullScreenWhenThereAreSeveralElseAWindowOnThePrimary)
{
    const ScreenInfo laptop{"Laptop", {0, 0, 1280, 800}, true};
    const ScreenInfo projector{"Projector", {1280, 0, 1920, 1080}, false};
    // Lies to the left of the laptop and comes first in its lists, so the primary screen is not at
    // index 0 and a fallback to the first entry would be caught.
    const ScreenInfo monitor{"Monitor", {-1920, 0, 1920, 1080}, false};
    // screen is an index into screens, or -1 when there are none. leftFullScreen stays unset where
    // nothing was remembered.
    struct Case {
        const char* name;
        std::vector<ScreenInfo> screens;
        QString chosen;
        int screen;
        bool fullScreen;
        std::optional<bool> leftFullScreen = std::nullopt;
    };
    // A remembered state wins while the chosen screen is present: true gives full screen even on a
    // single screen, false a window even with two. Once the chosen screen is gone it is ignored:
    // "Projector" is not in {monitor, laptop}, so the result is the primary at index 1, windowed,
    // even with true remembered.
    const Case cases[] = {
        {"the chosen of two", {laptop, projector}, "Projector", 1, true},
        {"the chosen is the laptop's own", {laptop, projector}, "Laptop", 0, true},
        {"one screen", {laptop}, "Laptop", 0, false},
        {"the chosen was unplugged", {monitor, laptop}, "Projector", 1, false},
        {"nothing chosen", {laptop, projector}, "", 0, false},
        {"no screens", {}, "Projector", -1, false},
        {"left windowed on the chosen of two", {laptop, projector}, "Projector", 1, false, false},
        {"left full screen on the only screen", {laptop}, "Laptop", 0, true, true},
        {"left full screen on a screen since unplugged", {monitor, laptop}, "Projector", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPlacement placement = placeSecondScreen(c.screens, c.chosen, c.leftFullScreen);
        EXPECT_EQ(placement.screen, c.screen);
        EXPECT_EQ(placement.fullScreen, c.fullScreen);
    }
    // A 1280 × 720 window centred on the projector: (1920 − 1280) / 2 = 320 is added to the
    // screen's left edge at 1280, and (1080 − 720) / 2 = 180 is the top.
    EXPECT_EQ(windowedGeometry({1280, 0, 1920, 1080}), QRect(1280 + 320, 180, 1280, 720));
}

TEST(SecondScreenChoice, StoredAsJsonTextAndReadLeniently)
{
    // Compared as exact text, so key order and spacing count. An unset full-screen state writes no
    // key at all.
    EXPECT_EQ(toText({true, "HDMI-1"}), R"({"open":true,"screen":"HDMI-1"})");
    EXPECT_EQ(secondScreenChoiceFromText(R"({"open":true,"screen":"HDMI-1"})"), (SecondScreenChoice{true, "HDMI-1"}));
    // Text that is not JSON, JSON that is not an object and fields of the wrong type all give the
    // default choice instead of an error.
    for (const char* damaged : {"", "not json", "[]", R"({"open":"yes","screen":7})"})
        EXPECT_EQ(secondScreenChoiceFromText(std::string(damaged)), SecondScreenChoice{}) << damaged;
    EXPECT_EQ(secondScreenChoiceFromText(std::nullopt), SecondScreenChoice{});
    // Full screen as it was left, once known; texts without it read as before.
    const SecondScreenChoice windowed{true, "HDMI-1", false};
    EXPECT_EQ(toText(windowed), R"({"open":true,"screen":"HDMI-1","full_screen":false})");
    EXPECT_EQ(secondScreenChoiceFromText(toText(windowed)), windowed);
    // A wrong type in full_screen costs only that field: open and screen are kept, and the state
    // reads as unset.
    EXPECT_EQ(secondScreenChoiceFromText(R"({"open":true,"screen":"HDMI-1","full_screen":"no"})"),
              (SecondScreenChoice{true, "HDMI-1"}));
}

}  // namespace
