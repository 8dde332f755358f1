// The settings page inside the real root window: a theme change repaints the window without
// rebuilding its pages.
#include "app/startup.h"
#include "features/core/dialog_service.h"
#include "support/qml_scene.h"
#include "features/theme/scheme_colors.h"
#include "support/event_loop.h"
#include "themes/memory_preferences.h"
#include "themes/theme_provider.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace pacelark {
namespace {

using testing::waitUntil;

// Starts in light mode, picks dark through the settings tile, then compares colours, item
// pointers, stack depth and route with what was noted before the choice.
TEST(SettingsInWindow, ChoosingDarkRepaintsTheWindowAndKeepsThePagesAndHistory)
{
    // Declared before runtime, so the flag whose address the store receives outlives it. It stays
    // false throughout.
    bool failWrites = false;
    auto runtime = makeRuntime(testing::openMemoryStore({{"theme_mode", std::string("light")}}, &failWrites),
                               AppInfo{"1.0.0", "1"}, {});
    showRootWindow(*runtime);
    auto* window = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
    ASSERT_NE(window, nullptr);
    runtime->router->go("/display/settings");
    const auto find = [&](const char* name) { return window->findChild<QQuickItem*>(name); };
    ASSERT_TRUE(waitUntil([&] { return find("settingsPage") && find("themeModeTile"); }));
    // Both page pointers are kept for identity checks: a rebuilt page would be a different item,
    // even under the same object name.
    QQuickItem* settings = find("settingsPage");
    QQuickItem* selector = find("controllerSelectorPage");
    ASSERT_NE(selector, nullptr);
    const ThemeStatePtr user = state::read(*runtime->container, themeProvider);
    // Reads the shared colours anew at each call, so the waits below see the change.
    const auto pageBackground = [] { return AppColors::instance()->current()->value("pageBackground").value<QColor>(); };
    EXPECT_EQ(pageBackground(), user->light().pageBackground);
    testing::QmlScene::saveShot(window->grabWindow(), "settings-window-light");

    // Connected before the click, so the request is answered with index 1 as soon as it opens.
    const auto choose = QObject::connect(&DialogService::instance(), &DialogService::requestOpened,
                                         [](DialogRequest* request) { request->choose(1); });  // "Dark"
    QTest::mouseClick(window, Qt::LeftButton, {},
                      find("themeModeTile")->mapToScene({20, 20}).toPoint());
    // DialogService is a singleton, so a handler left connected would answer dialogs of later
    // tests too.
    QObject::disconnect(choose);
    ASSERT_TRUE(waitUntil([&] { return pageBackground() == user->dark().pageBackground; }));
    // Compares rgba values because QColor equality also depends on the colour spec.
    EXPECT_TRUE(waitUntil([&] { return window->color().rgba() == user->dark().pageBackground.rgba(); }))
        << window->color().name().toStdString() << " " << user->dark().pageBackground.name().toStdString();
    EXPECT_EQ(runtime->preferences->getString("theme_mode"), "dark");
    testing::QmlScene::saveShot(window->grabWindow(), "settings-window-dark");

    // The very same pages, and the way back still there.
    EXPECT_EQ(find("settingsPage"), settings);
    // Depth 2 is the selector with settings above it; going back leaves 1.
    EXPECT_EQ(find("pageStack")->property("depth").toInt(), 2);
    EXPECT_EQ(runtime->router->location(), "/display/settings");
    runtime->router->back();
    ASSERT_TRUE(waitUntil([&] { return find("pageStack")->property("depth").toInt() == 1; }));
    EXPECT_EQ(find("controllerSelectorPage"), selector);

    // The engine goes first, while the rest of the runtime still exists, and draining lets events
    // left by its teardown run.
    runtime->engine.reset();
    testing::drainEvents();
}

}  // namespace
}  // namespace pacelark
