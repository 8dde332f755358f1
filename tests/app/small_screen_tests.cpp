// The real app on a small panel (1024×640, see small_screen.json): the window fits the screen it
// opens on, at the first start and when the stored place is larger than the screen is now.
#include "app/startup.h"
#include "app/window_placement.h"
#include "services/database/open_database.h"
#include "services/preferences/file_persister.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// Starts the whole app with different remembered window places and checks that the window and its
// stage controls fit the panel. App writes preferences and a schedule into the folder before it
// makes the runtime, because the window takes its place from what is stored at that moment. The
// test then searches the item tree for the controls and compares their lower edges with the
// window's height. Each case has a fresh folder, so no place stored by one reaches the next.
QQuickItem* findShown(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name && item->isVisible() && item->width() > 0)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

// The app at the page of a schedule of this device, with `storedPlace` as the window's last place.
struct App {
    App(const QString& folder, std::optional<std::string> storedPlace)
    {
        RunDatabase database{db::openDatabase(db::CloudOptions{}, std::nullopt, folder + "/documents.sqlite")};
        auto store = runTask(PreferencesStore::open(std::make_unique<FilePersister>(folder + "/preferences.json")));
        runTask(store->setString("controller_id", "own001"));
        runTask(store->setString("last_route", "/controller/own001/s1"));
        // With nothing stored the app finds no earlier place, as at a first start.
        if (storedPlace)
            runTask(store->setString("window_geometry", *storedPlace));
        db::Json timers = db::Json::array({{{"name", "Welcome"}, {"duration", 300000}}});
        runTask(database.database->set(*db::DocumentPath::parse("controllers/own001/schedules/s1"),
                                      {{"name", "Talks"}, {"timers", timers}}));
        runtime = makeRuntime(store, AppInfo{"1.2.3", "45"}, std::move(database));
        showRootWindow(*runtime);
        window = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
    }
    ~App()
    {
        // The window goes with the engine; leftover events are drained while the rest of the
        // runtime still exists.
        runtime->engine.reset();
        pacelark::testing::drainEvents();
        runtime.reset();
    }
    std::unique_ptr<AppRuntime> runtime;
    QQuickWindow* window = nullptr;
};

}  // namespace

TEST(SmallScreen, TheWindowFitsTheScreenItOpensOnWithTheStageControlsInSight)
{
    QScreen* panel = QGuiApplication::primaryScreen();
    ASSERT_EQ(panel->geometry(), QRect(0, 0, 1024, 640)) << "runs on the small offscreen panel";
    const QRect free = panel->availableGeometry();
    // The second place is 80 pixels taller than the panel. The third would reach to (1580, 1000),
    // past both the right and the bottom edge.
    const std::optional<std::string> places[] = {
        std::nullopt,  // the first start
        placementText({"Panel", QRect(0, 0, 1024, 720), false}),  // from a larger screen
        placementText({"Panel", QRect(300, 200, 1280, 800), true}),
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.value_or("first start"));
        App app(pacelark::testing::freshTempDir(), place);
        EXPECT_TRUE(app.window->isVisible());
        // The frame is measured, so any title bar and borders must fit too.
        EXPECT_TRUE(free.contains(app.window->frameGeometry()));
        // Until the content has the window's height, the items may still be laid out for another
        // size and their positions would prove nothing.
        ASSERT_TRUE(waitUntil([&] {
            return findShown(app.window, "messageField") != nullptr
                   && app.window->contentItem()->height() == app.window->height();
        }));
        for (const char* name : {"messageField", "flashButton", "blackoutButton"}) {
            QQuickItem* item = findShown(app.window, name);
            ASSERT_NE(item, nullptr) << name;
            // Scene coordinates start at the top left of the window's content, so the bottom edge
            // can be compared with the window's height.
            const QRectF inWindow = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_LE(inWindow.bottom(), app.window->height()) << name << " within the window";
        }
    }
}
