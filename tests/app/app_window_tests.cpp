// Loads the real root window offscreen and drives it as a user would.
#include "keyboard_help_titles.h"
#include "app/startup.h"
#include "app/window_placement.h"
#include "services/providers/default_database.h"
#include "services/database/open_database.h"
#include "services/preferences/file_persister.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {


// One run of the app over the preferences file given. Destroying it ends the run, so a second App
// on the same path stands for the next start and finds what the first one stored.
struct App {
    explicit App(const QString& prefsFile)
    {
        // The database lies in the same folder as the preferences file, so each fresh temporary
        // folder gives a test its own documents, and a second App on the same path opens the same
        // ones.
        RunDatabase database{db::openDatabase(db::CloudOptions{}, std::nullopt,
                                              QFileInfo(prefsFile).absolutePath() + "/documents.sqlite")};
        auto store = runTask(PreferencesStore::open(std::make_unique<FilePersister>(prefsFile)));
        runtime = makeRuntime(store, AppInfo{"1.2.3", "45"}, std::move(database));
        showRootWindow(*runtime);
        // The engine owns the window and this is a borrowed pointer. The cast gives null if the
        // first root object is not a QQuickWindow.
        window = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
    }
    ~App()
    {
        // The engine goes first because its QML items use the router and preferences of the
        // runtime. Events still queued are then worked off while those objects exist, and only
        // after that does the runtime go.
        runtime->engine.reset();
        pacelark::testing::drainEvents();
        runtime.reset();
    }
    // Searches the whole object tree by objectName and returns null when there is no match. Hidden
    // items are found too, which is why callers that go on to click or type check isVisible() as
    // well.
    QQuickItem* find(const char* name) const { return window->findChild<QQuickItem*>(name); }
    // Whether the popup (a dialog, a menu) named `name` is open.
    bool popupOpen(const char* name) const
    {
        // Looked up as a QObject because a Qt Quick Controls popup is not an item. Its `opened`
        // property turns true only when the opening transition has finished, so a true result
        // means that the popup is fully there.
        auto* popup = window->findChild<QObject*>(name);
        return popup && popup->property("opened").toBool();
    }
    // A dialog is gone once it has faded out; until then it still holds the keys.
    bool popupGone(const char* name) const { return window->findChild<QObject*>(name) == nullptr; }
    QString location() const { return runtime->router->location(); }
    void click(QQuickItem* item, QPointF at) const
    {
        // `at` is in the item's own coordinates, while QTest expects those of the window. For an
        // item at (100, 50), {8, 8} becomes a click at (108, 58).
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }
    std::unique_ptr<AppRuntime> runtime;
    QQuickWindow* window = nullptr;
};

}  // namespace

// Covers the look of a first start: title, late icon, and two cards that stay equally high in
// windows of different shape.
TEST(AppWindow, FirstStartShowsModeSelectionWithTwoEqualCardsAndTheIconAfterTheFirstFrame)
{
    const QString prefs = pacelark::testing::freshTempDir() + "/preferences.json";
    App app(prefs);
    EXPECT_EQ(app.window->title(), "Pacelark");
    // This has to be checked before the first wait, since the wait lets the window run on and
    // receive its icon.
    EXPECT_TRUE(app.window->icon().isNull());
    ASSERT_TRUE(waitUntil([&] { return !app.window->icon().isNull(); }));
    EXPECT_EQ(app.window->icon().availableSizes().back(), QSize(128, 128));
    ASSERT_TRUE(waitUntil([&] { return app.find("modeSelectionPage") != nullptr; }));
    for (QSize size : {QSize(1024, 720), QSize(400, 900), QSize(1600, 500)}) {
        app.window->resize(size);
        // The height may still be the one from the previous size, so this wait alone proves little
        // after a resize. Draining the events afterwards lets the new size reach the layout before
        // the cards are measured.
        ASSERT_TRUE(waitUntil([&] { return app.find("controllerModeCard")->height() > 0; }));
        pacelark::testing::drainEvents();
        auto* controller = app.find("controllerModeCard");
        auto* display = app.find("displayModeCard");
        // One pixel of difference is allowed for rounding. The next check asks for more than a
        // third of the window's height: over 240 at 720, over 300 at 900 and over 166 at 500.
        EXPECT_NEAR(controller->height(), display->height(), 1.0) << size.width() << "x" << size.height();
        EXPECT_GT(controller->height(), size.height() / 3.0);
    }
}

// Two runs share one preferences file. The inner block ends the first run completely before the
// second opens that file.
TEST(AppWindow, ChoosingAModeGoesThereAndTheNextStartReturnsThere)
{
    const QString prefs = pacelark::testing::freshTempDir() + "/preferences.json";
    {
        App app(prefs);
        ASSERT_TRUE(waitUntil([&] { return app.find("controllerModeCard") != nullptr; }));
        auto* card = app.find("controllerModeCard");
        // A click near the corner of the card, far from its icon and texts.
        app.click(card, {card->width() - 6, card->height() - 6});
        ASSERT_TRUE(waitUntil([&] { return app.location() == "/controller"; }));
        EXPECT_EQ(app.runtime->router->stack().size(), 1u) << "go replaces the page, no way back";
        // The next run can only return to a route that has been recorded, so the first run must
        // not end before the preference holds it.
        ASSERT_TRUE(waitUntil([&] { return app.runtime->preferences->getString("last_route") == "/controller"; }));
    }
    App again(prefs);
    // Checked without waiting: the stored route has to be the location from the moment the root
    // window is shown.
    EXPECT_EQ(again.location(), "/controller");
}

TEST(AppWindow, DisplayCardGoesToTheControllerSelector)
{
    App app(pacelark::testing::freshTempDir() + "/preferences.json");
    ASSERT_TRUE(waitUntil([&] { return app.find("displayModeCard") != nullptr; }));
    auto* card = app.find("displayModeCard");
    // Close to the top left corner, away from the middle of the card, so the click shows that the
    // card reacts near its edge too.
    app.click(card, {8, 8});
    ASSERT_TRUE(waitUntil([&] { return app.location() == "/display"; }));
}

TEST(AppWindow, ShortcutsOfEveryPageWaitWhileADialogIsOpenOrAFieldIsTypedIn)
{
    App app(pacelark::testing::freshTempDir() + "/preferences.json");
    ASSERT_TRUE(waitUntil([&] { return app.find("modeSelectionPage") != nullptr; }));
    const auto dialogShown = [&] { return app.popupOpen("keyboardShortcutsDialog"); };
    // Events are drained after each key so that its effect is there when the next line looks.
    // Checks that nothing happened rely on this, as they have no change to wait for.
    const auto key = [&](int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(app.window, Qt::Key(k), modifiers);
        pacelark::testing::drainEvents();
    };

    // Ctrl+, opens the settings of the mode the page belongs to, above it.
    const struct {
        const char* from;
        QString settings;
    } settingsCases[] = {{"/", "/"}, {"/controller", "/controller/settings"}, {"/display", "/display/settings"}};
    // The first page has no settings of its own, so for "/" the location must stay as it is and
    // the checks on the stack are skipped.
    for (const auto& c : settingsCases) {
        // go replaces the whole stack, so the settings page left by the previous round is gone and
        // the count of two below holds in every round.
        app.runtime->router->go(c.from);
        key(Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return app.location() == c.settings; })) << c.from;
        if (c.settings != c.from) {
            EXPECT_TRUE(app.runtime->router->canGoBack()) << "pushed above " << c.from;
            key(Qt::Key_Comma, Qt::ControlModifier);
            // Two entries are the page and its settings. A second press that pushed again would
            // make three.
            EXPECT_EQ(app.runtime->router->stack().size(), 2u) << "the settings page is not opened twice";
        }
    }

    // F1 and ? show the shortcuts; while they are shown the other shortcuts wait.
    for (const int helpKey : {int(Qt::Key_F1), int(Qt::Key_Question)}) {
        app.runtime->router->go("/controller");
        ASSERT_TRUE(waitUntil([&] { return app.find("scheduleListPage") != nullptr; }));
        key(helpKey);
        ASSERT_TRUE(waitUntil(dialogShown)) << helpKey;
        key(Qt::Key_Comma, Qt::ControlModifier);
        // Had the shortcut come through the dialog, the location would now be
        // "/controller/settings".
        EXPECT_EQ(app.location(), "/controller");
        key(Qt::Key_Escape);
        // Waits for the dialog object to be gone, not just closing. Otherwise the next round could
        // find the old dialog and its keys would still be held.
        ASSERT_TRUE(waitUntil([&] { return app.popupGone("keyboardShortcutsDialog"); }));
    }

    // A "?" typed into a field is text.
    app.runtime->router->go("/controller/own001/s1/edit");
    QQuickItem* nameField = nullptr;
    // The single = is an assignment: the wait stores the field for the lines below and goes on
    // until it exists and is visible.
    ASSERT_TRUE(waitUntil([&] { return (nameField = app.find("scheduleNameField")) && nameField->isVisible(); }));
    // Once the page has slid in.
    ASSERT_TRUE(waitUntil([&] { return !app.find("pageStack")->property("busy").toBool(); }));
    app.click(nameField, {nameField->width() / 2, nameField->height() / 2});
    ASSERT_TRUE(nameField->hasActiveFocus());
    // Moves the cursor behind the existing name, so that the typed "?" becomes the last character,
    // which is what the check below looks at.
    key(Qt::Key_End);
    key(Qt::Key_Question);
    EXPECT_TRUE(nameField->property("text").toString().endsWith('?'));
    EXPECT_TRUE(app.popupGone("keyboardShortcutsDialog"));

    // Counts the engine's quit signal. The name field still has the focus here, so this also shows
    // that Ctrl+Q works while a field is being edited.
    QSignalSpy quit(app.runtime->engine.get(), &QQmlEngine::quit);
    key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
}

TEST(AppWindow, EachAppBarMenuOffersTheKeyboardShortcuts)
{
    App app(pacelark::testing::freshTempDir() + "/preferences.json");
    for (const char* location : {"/", "/controller", "/display", "/controller/settings"}) {
        app.runtime->router->go(location);
        QQuickItem* menuButton = nullptr;
        // The page's own: the one left once the page before has gone and the new one is in.
        ASSERT_TRUE(waitUntil([&] { return !app.find("pageStack")->property("busy").toBool(); }));
        // During a page change two pages can each have a button of this name. With none or several
        // visible the pointer stays null and the wait goes on, so the button clicked is the one of
        // the page in front.
        ASSERT_TRUE(waitUntil([&] {
            QList<QQuickItem*> shown;
            for (QQuickItem* b : app.window->findChildren<QQuickItem*>("appBarMenuButton")) {
                if (b->isVisible())
                    shown << b;
            }
            menuButton = shown.size() == 1 ? shown.first() : nullptr;
            return menuButton != nullptr;
        })) << location;
        app.click(menuButton, {menuButton->width() / 2, menuButton->height() / 2});
        QQuickItem* item = nullptr;
        // The item and the menu are searched beneath this button, not in the whole window, so
        // another page's menu is not taken by mistake. The wait for `opened` makes sure that the
        // click below meets a menu that has come to rest.
        ASSERT_TRUE(waitUntil([&] {
            item = menuButton->findChild<QQuickItem*>("keyboardShortcutsItem");
            return item && item->isVisible() && menuButton->findChild<QObject*>("appBarMenu")->property("opened").toBool();
        })) << location;
        app.click(item, {item->width() / 2, item->height() / 2});
        ASSERT_TRUE(waitUntil([&] { return app.popupOpen("keyboardShortcutsDialog"); })) << location;
        QTest::keyClick(app.window, Qt::Key_Escape);
        // The dialog has to be gone before the next location is tried, because an open one would
        // take the click meant for the next menu button.
        ASSERT_TRUE(waitUntil([&] { return app.popupGone("keyboardShortcutsDialog"); }));
    }
}

// F1 lists what works everywhere and the keys of the page in front, nothing of the others.
TEST(AppWindow, EachPagesKeyboardHelpListsItsOwnKeys)
{
    App app(pacelark::testing::freshTempDir() + "/preferences.json");
    const struct {
        const char* location;
        // The objectName to wait for before F1 is pressed; `groups` is the exact list of titles
        // expected, in order.
        const char* page;
        QStringList groups;
    } cases[] = {
        {"/controller", "scheduleListPage", {"Everywhere", "Schedules"}},
        {"/controller/own001/s1", "schedulePage", {"Everywhere", "Schedule"}},
        {"/controller/own001/s1/edit", "scheduleEditorPage", {"Everywhere", "Schedule editor"}},
        {"/display/abc123", "displayPage", {"Everywhere", "Display"}},
        {"/controller/settings", "settingsPage", {"Everywhere"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        app.runtime->router->go(c.location);
        // The page exists before its transition has ended. Waiting for both makes sure that F1 is
        // answered by this page and not by the one that is leaving.
        ASSERT_TRUE(waitUntil([&] { return app.find(c.page) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return !app.find("pageStack")->property("busy").toBool(); }));
        pacelark::testing::drainEvents();
        QTest::keyClick(app.window, Qt::Key_F1);
        ASSERT_TRUE(waitUntil([&] { return app.popupOpen("keyboardShortcutsDialog"); }));
        QStringList groups;
        for (const QString& title : pacelark::testing::keyboardHelpGroupTitles(app.window->findChild<QObject*>("keyboardShortcutsDialog")))
            groups << title;
        // Compares whole lists, so a group too many, one missing or a different order fails. The
        // settings page expects only "Everywhere", as a page without keys of its own adds no
        // group.
        EXPECT_EQ(groups, c.groups);
        QTest::keyClick(app.window, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app.popupGone("keyboardShortcutsDialog"); }));
    }
}

// From the first page to a running schedule of three timers with the keyboard alone.
TEST(AppWindow, AScheduleIsBuiltAndRunFromTheFirstPageByKeyboardAlone)
{
    App app(pacelark::testing::freshTempDir() + "/preferences.json");
    ASSERT_TRUE(waitUntil([&] { return app.find("modeSelectionPage") != nullptr; }));
    const auto key = [&](int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(app.window, Qt::Key(k), modifiers);
        pacelark::testing::drainEvents();
    };
    // Sends one key click per character, so the text has to be Latin-1. Events are drained once,
    // after the last character.
    const auto type = [&](const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(app.window, c.toLatin1());
        pacelark::testing::drainEvents();
    };
    const auto settled = [&] { return waitUntil([&] { return !app.find("pageStack")->property("busy").toBool(); }); };
    const auto focusedName = [&] {
        QQuickItem* item = app.window->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // Tab until the control named `name` has the focus.
    const auto tabTo = [&](const QString& name) {
        // The limit of 40 makes a control that Tab cannot reach fail the test instead of looping
        // for ever. No key is sent when the control already has the focus.
        for (int i = 0; i < 40 && focusedName() != name; ++i)
            key(Qt::Key_Tab);
        return focusedName() == name;
    };

    ASSERT_TRUE(tabTo("controllerModeCard"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return app.location() == "/controller"; }));
    ASSERT_TRUE(waitUntil([&] { return app.find("newScheduleButton") && app.find("newScheduleButton")->isVisible(); }));
    ASSERT_TRUE(settled());

    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return app.location().endsWith("/edit"); }));
    ASSERT_TRUE(settled());
    // The ids are made by the app, so they are taken from the location:
    // "/controller/own001/s1/edit" would leave "/controller/own001/s1", the schedule's own page.
    const QString schedule = app.location().chopped(QString("/edit").size());
    key(Qt::Key_Return, Qt::ControlModifier);
    // Only the first element names std::pair; the type of the list is deduced from it and the
    // other braces convert to it.
    for (const auto& [duration, name] : {std::pair{"500", "Welcome"}, {"2000", "Keynote"}, {"1000", "Q&A"}}) {
        ASSERT_TRUE(waitUntil([&] { return focusedName() == "durationField"; })) << name;
        type(duration);
        key(Qt::Key_Return);
        ASSERT_EQ(focusedName(), "timerNameField") << name;
        type(name);
        // Return after a name goes on to a new timer. It is left out after the last one, as it
        // would add a fourth and the stored schedule must have exactly three.
        if (QString(name) != "Q&A")
            key(Qt::Key_Return);
    }
    key(Qt::Key_Escape);
    const QStringList parts = schedule.split('/');  // "", "controller", controller id, schedule id
    // Guards the use of parts[2] and parts[3] below.
    ASSERT_EQ(parts.size(), 4);
    const auto path = *db::DocumentPath::parse(("controllers/" + parts[2] + "/schedules/" + parts[3]).toStdString());
    // Asks the database itself, since storing may finish after the keys have been handled. The
    // name of the last timer is compared too, so a state saved halfway through the typing does not
    // pass.
    ASSERT_TRUE(waitUntil([&] {
        const auto doc = runTask(app.runtime->database.database->get(path));
        return doc && doc->at("timers").size() == 3 && doc->at("timers")[2].at("name") == "Q&A";
    })) << "the schedule was not stored";

    // Back by the app bar's button, to the schedule or the list, and on to the schedule page.
    ASSERT_TRUE(tabTo("backButton"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !app.location().endsWith("/edit"); }));
    ASSERT_TRUE(settled());
    // Going back may lead straight to the schedule or to the list. From the list, the schedule's
    // row is reached by Tab and opened with Return.
    if (app.location() != schedule) {
        // The focus may be on something inside the row, so this climbs through the parents until
        // it meets the row or runs out of items.
        const auto onOwnRow = [&] {
            for (QQuickItem* item = app.window->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName() == "ownScheduleRow")
                    return true;
            }
            return false;
        };
        for (int i = 0; i < 40 && !onOwnRow(); ++i)
            key(Qt::Key_Tab);
        ASSERT_TRUE(onOwnRow());
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app.location() == schedule; }));
        ASSERT_TRUE(settled());
    }
    // Walks the tree of visual children and leaves out a hidden item with everything below it, so
    // cards of a page out of sight are not counted. The result is in no particular screen order,
    // which is why running timers are told apart by name.
    const auto cards = [&] {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{app.window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            if (!item->isVisible())
                continue;
            if (item->objectName() == "timerCard")
                found << item;
            pending.append(item->childItems());
        }
        return found;
    };
    // Which timer runs, by name; "" for none.
    const auto running = [&] {
        for (QQuickItem* card : cards()) {
            if (card->property("running").toBool())
                return card->property("name").toString();
        }
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 3; })) << cards().size();
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return running() == "Welcome"; })) << "Space ran nothing";
    // Down stops the running timer and selects the next, so the same Space key that started
    // "Welcome" now has to start "Keynote".
    key(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return running().isEmpty(); }));
    key(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return running() == "Keynote"; }));
}

// Three runs over one file: the first stores the window's place, the second must restore it
// exactly, and the third gets a place on a screen that does not exist.
TEST(AppWindow, ComesBackWhereItWasAndOnThePrimaryScreenWhenItsScreenIsGone)
{
    const QString dir = pacelark::testing::freshTempDir();
    const QString prefs = dir + "/preferences.json";
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QRect placed(area.x() + 30, area.y() + 20, 400, 500);
    {
        App app(prefs);
        app.window->setGeometry(placed);
        // The place is stored some time after the window has moved, so the run must not end before
        // the preference holds it.
        EXPECT_TRUE(waitUntil([&] {
            const auto text = app.runtime->preferences->getString("window_geometry");
            return text && parsePlacement(*text) == WindowPlacement{screen->name(), placed, false};
        }));
    }
    {
        App again(prefs);
        EXPECT_TRUE(again.window->isVisible());
        EXPECT_EQ(again.window->geometry(), placed);
    }

    // The same place on a screen that has since been unplugged.
    QFile file(prefs);
    // Truncating drops everything the earlier runs stored, so the third run knows only the
    // placement written here. Both earlier runs have ended by now and cannot write over it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The left edge is 500 pixels beyond the right edge of the primary screen's area, so the
    // stored rectangle has no overlap with it.
    const WindowPlacement gone{"gone-1", QRect(area.right() + 500, 40, 400, 500), false};
    file.write(QJsonDocument(QJsonObject{{"window_geometry", QString::fromStdString(placementText(gone))}}).toJson());
    file.close();
    App moved(prefs);
    // The size is kept and the window is centred in the available area. In an area of 800 x 600 at
    // (0, 0), 400 x 500 would be placed at (200, 50).
    EXPECT_EQ(moved.window->geometry(), QRect(area.x() + (area.width() - 400) / 2, area.y() + (area.height() - 500) / 2, 400, 500));
}
