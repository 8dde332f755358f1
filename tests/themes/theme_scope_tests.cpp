// Applying themes to views: the window's colours, ThemeScope, and how each form is drawn.
#include "fake_platform_brightness.h"
#include "features/theme/scheme_colors.h"
#include "features/theme/theme_colors.h"
#include "features/theme/theme_resolver.h"
#include "memory_preferences.h"
#include "features/core/app_scope.h"
#include "support/qml_scene.h"
#include "support/recording_navigation.h"
#include "themes/theme_provider.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace pacelark {
namespace {

using testing::waitUntil;

class ThemeViews : public ::testing::Test {
protected:
    ThemeViews() { AppScope::install(&container, &navigation); }
    ~ThemeViews() override { AppScope::install(nullptr, nullptr); }

    QColor appColor(const char* role) const { return AppColors::instance()->current()->value(role).value<QColor>(); }
    ThemeStatePtr userTheme() { return state::read(container, themeProvider); }

    bool failWrites = false;
    std::shared_ptr<testing::FakePlatformBrightness> platform = std::make_shared<testing::FakePlatformBrightness>();
    state::Container container{{state::overrideWithValue(sharedPrefsProvider, testing::openMemoryStore({}, &failWrites)),
                                state::overrideWithValue(platformBrightnessSourceProvider,
                                                         std::shared_ptr<PlatformBrightness>(platform))}};
    testing::RecordingNavigation navigation;
};

TEST_F(ThemeViews, WindowThemeFadesAppColorsToTheFormInEffectOver200ms)
{
    testing::QmlScene scene("WindowTheme { objectName: \"windowTheme\" }\n"
                            "property color seen: AppColors.current.pageBackground");
    auto* windowTheme = scene.find<WindowTheme>("windowTheme");
    ASSERT_NE(windowTheme, nullptr);
    const ThemeStatePtr user = userTheme();
    EXPECT_EQ(appColor("pageBackground"), user->light().pageBackground);
    EXPECT_FALSE(windowTheme->dark());

    QElapsedTimer elapsed;
    elapsed.start();
    platform->set(Brightness::dark);
    ASSERT_TRUE(waitUntil([&] { return windowTheme->dark(); }));
    testing::drainEvents();
    // Part of the way there: neither the old colour nor the new one.
    EXPECT_TRUE(AppColors::instance()->current()->isAnimating());
    EXPECT_NE(appColor("pageBackground"), user->dark().pageBackground);
    ASSERT_TRUE(waitUntil([&] { return appColor("pageBackground") == user->dark().pageBackground; }));
    EXPECT_GE(elapsed.elapsed(), 180);
    // QML's AppColors is this very object.
    EXPECT_EQ(scene.window()->property("seen").value<QColor>(), user->dark().pageBackground);
    EXPECT_EQ(appColor("primary"), user->dark().scheme.primary);
    EXPECT_EQ(AppColors::instance()->current()->value("dark").toBool(), true);

    // An explicit mode wins over the platform.
    state::readNotifier(container, themeProvider)->setMode(ThemeMode::light);
    ASSERT_TRUE(waitUntil([&] { return !windowTheme->dark(); }));
    EXPECT_TRUE(waitUntil([&] { return appColor("pageBackground") == userTheme()->light().pageBackground; }));
}

constexpr const char* kScopeScene = R"(
ThemeScope {
    objectName: "scope"
    animationDuration: 0
    readonly property color childBackground: child.Material.background
    readonly property color childAccent: child.Material.accent
    readonly property color childForeground: child.Material.foreground
    readonly property bool childDark: child.Material.theme === Material.Dark
    Label { id: child }
}
)";

QObject* scopeIn(const testing::QmlScene& scene)
{
    return scene.find<QObject>("scope");
}

TEST_F(ThemeViews, ThemeScopeGivesItsContentTheFormOfItsState)
{
    const ThemeStatePtr user = makeThemeState(std::make_shared<AppTheme>(), ThemeMode::dark);
    struct Case {
        ThemeStatePtr state;
        Brightness platform;
        const ThemeForm* expected;
    };
    const auto warning = makeThemeState(std::make_shared<WarningAppTheme>(), ThemeMode::light);
    const auto overtimeSystem = makeThemeState(std::make_shared<OvertimeAppTheme>(), ThemeMode::system);
    const std::vector<Case> cases{
        {warning, Brightness::dark, &warning->light()},
        {overtimeSystem, Brightness::dark, &overtimeSystem->dark()},
        {overtimeSystem, Brightness::light, &overtimeSystem->light()},
        {user, Brightness::light, &user->dark()},
    };
    testing::QmlScene scene(kScopeScene);
    QObject* scope = scopeIn(scene);
    for (const Case& c : cases) {
        platform->set(c.platform);
        scope->setProperty("themeState", themeStateToQml(c.state));
        testing::drainEvents();
        const ThemeForm& form = *c.expected;
        const auto* colors = scope->property("colors").value<SchemeColors*>();
        EXPECT_EQ(colors->value("primaryContainer").value<QColor>(), form.scheme.primaryContainer);
        EXPECT_EQ(colors->value("appBarForeground").value<QColor>(), form.appBarForeground);
        EXPECT_EQ(scope->property("childBackground").value<QColor>(), form.pageBackground);
        EXPECT_EQ(scope->property("childAccent").value<QColor>(), form.pageAccent);
        EXPECT_EQ(scope->property("childForeground").value<QColor>(), form.pageForeground);
        EXPECT_EQ(scope->property("childDark").toBool(), form.dark());
    }
}

TEST_F(ThemeViews, ThemeScopeWithoutAStateFollowsTheUsersTheme)
{
    testing::QmlScene scene(kScopeScene);
    QObject* scope = scopeIn(scene);
    EXPECT_FALSE(scope->property("dark").toBool());
    state::readNotifier(container, themeProvider)->setMode(ThemeMode::dark);
    ASSERT_TRUE(waitUntil([&] { return scope->property("dark").toBool(); }));
    EXPECT_EQ(scope->property("childBackground").value<QColor>(), userTheme()->dark().pageBackground);
}

constexpr const char* kPageScene = R"(
ThemeScope {
    objectName: "scope"
    anchors.fill: parent
    animationDuration: 0
    ModeSelectionPage { anchors.fill: parent }
}
)";

int colorDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(ThemeViews, EachFormDrawsItsPageBackgroundAndAppBar)
{
    struct Shot {
        const char* name;
        std::shared_ptr<const AppTheme> theme;
        ThemeMode mode;
    };
    const std::vector<Shot> shots{
        {"default-light", std::make_shared<AppTheme>(), ThemeMode::light},
        {"default-dark", std::make_shared<AppTheme>(), ThemeMode::dark},
        {"warning-light", std::make_shared<WarningAppTheme>(), ThemeMode::light},
        {"warning-dark", std::make_shared<WarningAppTheme>(), ThemeMode::dark},
        {"overtime-light", std::make_shared<OvertimeAppTheme>(), ThemeMode::light},
        {"overtime-dark", std::make_shared<OvertimeAppTheme>(), ThemeMode::dark},
    };
    testing::QmlScene scene(kPageScene, {480, 640});
    QObject* scope = scopeIn(scene);
    for (const Shot& shot : shots) {
        const auto state = makeThemeState(shot.theme, shot.mode);
        scope->setProperty("themeState", themeStateToQml(state));
        testing::drainEvents();
        // Layered items (the cards) take their new look one frame late: draw once, then grab.
        scene.grab();
        const QImage image = scene.grab();
        testing::QmlScene::saveShot(image, QString("mode-selection-") + shot.name);
        ASSERT_FALSE(image.isNull());
        const ThemeForm& form = state->currentTheme(Brightness::light);
        SCOPED_TRACE(shot.name);
        // In the page margin left of the cards, and in the app bar right of its title.
        EXPECT_LE(colorDistance(image.pixelColor(8, 300), form.pageBackground), 6);
        EXPECT_LE(colorDistance(image.pixelColor(470, 4), form.appBarBackground), 6);
    }
}

TEST_F(ThemeViews, ThemedPageFillsItsAppBarAndBackgroundWithItsForm)
{
    testing::QmlScene scene(R"(
ThemedPage {
    objectName: "page"
    anchors.fill: parent
    animationDuration: 0
    header: AppBar { title: "Display" }
    Label { objectName: "text"; anchors.centerIn: parent; text: "00:42" }
}
)", {480, 640});
    const auto warning = makeThemeState(std::make_shared<WarningAppTheme>(), ThemeMode::light);
    scene.find<QObject>("page")->setProperty("themeState", themeStateToQml(warning));
    testing::drainEvents();
    scene.grab();
    const QImage image = scene.grab();
    const ThemeForm& form = warning->light();
    EXPECT_LE(colorDistance(image.pixelColor(470, 4), form.appBarBackground), 6);
    EXPECT_LE(colorDistance(image.pixelColor(8, 600), form.pageBackground), 6);
    EXPECT_EQ(scene.find("text")->property("color").value<QColor>(), form.pageForeground);
}

}  // namespace
}  // namespace pacelark
