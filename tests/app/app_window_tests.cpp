// Loads the real root window offscreen and drives it as a user would.
#include "app/startup.h"
#include "services/cloud/default_database.h"
#include "services/database/open_database.h"
#include "services/preferences/file_persister.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(PacelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pacelark_AppPlugin)

using namespace pacelark;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

struct App {
    explicit App(const QString& prefsFile)
    {
        installDefaultDatabase(db::openDatabase(db::CloudOptions{}, std::nullopt, QFileInfo(prefsFile).absolutePath() + "/documents.sqlite"));
        auto store = runTask(PreferencesStore::open(std::make_unique<FilePersister>(prefsFile)));
        runtime = makeRuntime(store, AppInfo{"1.2.3", "45"});
        showRootWindow(*runtime);
        window = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
    }
    ~App()
    {
        runtime->engine.reset();
        pacelark::testing::drainEvents();
        runtime.reset();
        installDefaultDatabase(nullptr);
    }
    QQuickItem* find(const char* name) const { return window->findChild<QQuickItem*>(name); }
    QString location() const { return runtime->router->location(); }
    void click(QQuickItem* item, QPointF at) const
    {
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }
    std::unique_ptr<AppRuntime> runtime;
    QQuickWindow* window = nullptr;
};

}  // namespace

TEST(AppWindow, FirstStartShowsModeSelectionWithTwoEqualCards)
{
    const QString prefs = pacelark::testing::freshTempDir() + "/preferences.json";
    App app(prefs);
    EXPECT_EQ(app.window->title(), "Pacelark");
    ASSERT_TRUE(waitUntil([&] { return app.find("modeSelectionPage") != nullptr; }));
    for (QSize size : {QSize(1024, 720), QSize(400, 900), QSize(1600, 500)}) {
        app.window->resize(size);
        ASSERT_TRUE(waitUntil([&] { return app.find("controllerModeCard")->height() > 0; }));
        pacelark::testing::drainEvents();
        auto* controller = app.find("controllerModeCard");
        auto* display = app.find("displayModeCard");
        EXPECT_NEAR(controller->height(), display->height(), 1.0) << size.width() << "x" << size.height();
        EXPECT_GT(controller->height(), size.height() / 3.0);
    }
}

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
        ASSERT_TRUE(waitUntil([&] { return app.runtime->preferences->getString("last_route") == "/controller"; }));
    }
    App again(prefs);
    EXPECT_EQ(again.location(), "/controller");
}

TEST(AppWindow, DisplayCardGoesToTheControllerSelector)
{
    App app(pacelark::testing::freshTempDir() + "/preferences.json");
    ASSERT_TRUE(waitUntil([&] { return app.find("displayModeCard") != nullptr; }));
    auto* card = app.find("displayModeCard");
    app.click(card, {8, 8});
    ASSERT_TRUE(waitUntil([&] { return app.location() == "/display"; }));
}
