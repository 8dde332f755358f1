// How icon buttons answer the pointer and the keyboard: their tooltip, and hover, pressed and
// focus states tinted with the primary colour of the theme they stand in.
#include "support/event_loop.h"
#include "support/qml_scene.h"

#include <QColor>
#include <QTest>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::QmlScene;
using pacelark::testing::waitUntil;

namespace {

// An icon button in a scope whose primary colour the test changes, as a theme change would.
const char* kScene = R"(
    Item {
        id: scope
        objectName: "scope"
        anchors.fill: parent
        property color primary: "#276A49"
        palette.highlight: primary
        IconButton { objectName: "first"; x: 20; y: 20; iconName: "restore"; tooltip: "Reset all timers" }
        IconButton { objectName: "button"; x: 100; y: 100; iconName: "edit"; tooltip: "Edit this schedule" }
    })";

bool showsText(const QmlScene& scene, const QString& text)
{
    for (QQuickItem* item : scene.items()) {
        if (item->isVisible() && item->property("text").toString() == text)
            return true;
    }
    return false;
}

QQuickItem* inside(QQuickItem* scope, const QString& name)
{
    for (QQuickItem* child : scope->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* deeper = inside(child, name))
            return deeper;
    }
    return nullptr;
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

TEST(IconButton, HoverShowsTheTooltipAndAPrimaryTintThatFollowsTheTheme)
{
    QmlScene scene(kScene);
    QQuickItem* button = scene.find("button");
    QQuickItem* layer = inside(button, "stateLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->opacity(), 0.0);

    QTest::mouseMove(scene.window(), centreOf(button));
    EXPECT_TRUE(waitUntil([&] { return showsText(scene, "Edit this schedule"); })) << "the tooltip shows";
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(layer->opacity(), 0.08); }));
    EXPECT_EQ(layer->property("color").value<QColor>(), QColor("#276A49"));

    scene.find("scope")->setProperty("primary", QColor("#FF2600"));  // as a theme change does
    EXPECT_EQ(layer->property("color").value<QColor>(), QColor("#FF2600")) << "bound, not computed once";

    QTest::mousePress(scene.window(), Qt::LeftButton, {}, centreOf(button));
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(layer->opacity(), 0.12); }));
    QTest::mouseRelease(scene.window(), Qt::LeftButton, {}, centreOf(button));
    EXPECT_FALSE(button->hasActiveFocus()) << "a click leaves the keyboard focus where it was";
}

TEST(IconButton, TabGivesItAVisibleFocusRing)
{
    QmlScene scene(kScene);
    QQuickItem* first = scene.find("first");
    QQuickItem* ring = inside(first, "focusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    QTest::keyClick(scene.window(), Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return first->hasActiveFocus() && ring->isVisible(); }));
    EXPECT_EQ(ring->property("border").value<QObject*>()->property("color").value<QColor>(), QColor("#276A49"));
}

// A tooltip names a control until it is used: pressing hides it while the pointer stays, so it
// never covers what the press opened or the next control; leaving and coming back shows it again.
// It goes with its button when the button leaves the view (the app bar in full screen).
TEST(IconButton, ATooltipHidesWhenItsControlIsPressedUntilThePointerLeaves)
{
    QmlScene scene(kScene);
    QTest::mouseMove(scene.window(), {5, 300});  // wherever an earlier test left the pointer
    QQuickItem* button = scene.find("button");
    const auto tooltipShown = [&] { return showsText(scene, "Edit this schedule"); };
    QTest::mouseMove(scene.window(), centreOf(button));
    ASSERT_TRUE(waitUntil(tooltipShown));

    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centreOf(button));
    EXPECT_TRUE(waitUntil([&] { return !tooltipShown(); })) << "pressing hides it";
    QTest::qWait(700);  // longer than the tooltip's delay
    EXPECT_FALSE(tooltipShown()) << "and it stays hidden while the pointer rests there";

    QTest::mouseMove(scene.window(), {5, 300});
    ASSERT_TRUE(waitUntil([&] { return !button->property("hovered").toBool(); }));
    QTest::mouseMove(scene.window(), centreOf(button));
    EXPECT_TRUE(waitUntil(tooltipShown)) << "shown again after the pointer left and came back";

    scene.find("scope")->setVisible(false);
    EXPECT_TRUE(waitUntil([&] { return !tooltipShown(); })) << "hidden with its button";
}

// The app bar's menu stands on a panel of its own on every renderer: under its first item the
// window no longer shows the page.
TEST(AppBarMenu, OpensOnAPanelOverThePage)
{
    QmlScene scene(R"(
        DialogHost {}
        Rectangle { anchors.fill: parent; color: "#ff00ff" }
        AppBar { width: parent.width; title: "Page" }
    )", {480, 360});
    QQuickItem* button = scene.find("appBarMenuButton");
    ASSERT_NE(button, nullptr);
    scene.click(button);
    QObject* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = scene.window()->findChild<QObject*>("appBarMenu");
        return menu && menu->property("opened").toBool();
    }));
    QQuickItem* item = scene.find("keyboardShortcutsItem");
    ASSERT_NE(item, nullptr);
    const QImage shot = scene.grab();
    // Right of the item's text, half way down: nothing but the menu's panel.
    const QPointF probe = item->mapToScene(QPointF(item->width() - 8, item->height() / 2));
    const QColor under = shot.pixelColor(probe.toPoint());
    EXPECT_NE(under, QColor("#ff00ff")) << "the page shows through the menu";
    EXPECT_GT(under.alpha(), 250);
}
