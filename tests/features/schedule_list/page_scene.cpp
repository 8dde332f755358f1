/*
 * Shows a QML page in a real window, inside the theme, stack and dialog host it needs, and drives
 * it with mouse and key events. The device sets up the cloud, the preferences and the application
 * scope, so it has to exist before a scene and stay until the scene is gone. Lookups walk the tree
 * of visible items by object name or text; most of them and the mouse actions first wait for the
 * layout, so places are current. Input then lets pending events run, but slower effects still have
 * to be waited for.
 */
#include "page_scene.h"

#include "features/core/app_scope.h"
#include "support/event_loop.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <stdexcept>

namespace pacelark::testing {
namespace {

// The page's text is put as it is into a Component, so it has to be a single QML object. When
// stacked, it is pushed over an empty item and so has something to go back to; otherwise it is the
// bottom of the stack. The dialog host comes last so that it lies above the page.
QByteArray windowBody(const QByteArray& page, bool stacked)
{
    const QByteArray stack = stacked ? "StackView { anchors.fill: parent; initialItem: Item {}\n"
                                       "  Component.onCompleted: push(pageComponent, {}, StackView.Immediate) }\n"
                                     : "StackView { anchors.fill: parent; initialItem: pageComponent }\n";
    return "  WindowTheme { id: windowTheme }\n"
           "  Material.theme: windowTheme.dark ? Material.Dark : Material.Light\n"
           "  Material.accent: AppColors.current.primary\n"
           "  Material.primary: AppColors.current.appBarBackground\n"
           "  Material.background: AppColors.current.pageBackground\n"
           "  Material.foreground: AppColors.current.onSurface\n"
           "  palette.highlight: AppColors.current.primary\n"
           "  Component { id: pageComponent\n" + page + "\n}\n"
           + stack +
           "  DialogHost { anchors.fill: parent }\n";
}

}  // namespace

ControllerDevice::ControllerDevice(Backend backend) : cloud(backend)
{
    // Stored before the scope is installed, so that whatever starts from the scope already finds
    // this id.
    runTask(cloud.preferences->setString("controller_id", "own001"));
    AppScope::install(cloud.container.get(), &navigation);
}

ControllerDevice::~ControllerDevice()
{
    // The scope was given pointers to members of this object; it has to let go of them before they
    // are destroyed.
    AppScope::install(nullptr, nullptr);
}

// Takes seconds and stores milliseconds, so 300 becomes 300000. An empty name leaves the timer's
// name null, which means that a stored "" cannot be set up this way.
void ControllerDevice::putSchedule(const std::string& source, const std::string& id, const std::string& name,
                                   const std::vector<std::pair<std::string, int>>& timers)
{
    db::Json list = db::Json::array();
    for (const auto& [timerName, seconds] : timers) {
        db::Json timer = {{"name", nullptr}, {"duration", seconds * 1000}};
        if (!timerName.empty())
            timer["name"] = timerName;
        list.push_back(timer);
    }
    cloud.put("controllers/" + source + "/schedules/" + id, {{"name", name}, {"timers", list}});
}

PageScene::PageScene(const QByteArray& page, QSize size, bool stacked)
    : scene_(QmlScene::inWindow(windowBody(page, stacked), size))
{
}

PageScene::~PageScene() = default;

// Returns the matches in reading order from top to bottom, whatever order the items were created
// in. An invisible item is skipped with everything inside it, and a match is searched further for
// matches within it.
QList<QQuickItem*> PageScene::findAll(const QString& name) const
{
    // Positioners lay out at the next polish: let them, so order and places are current.
    QQuickTest::qWaitForPolish(window());
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->objectName() == name)
            found.append(item);
        auto children = item->childItems();
        // Stable, so that items at the same height keep the order of their parent's list.
        std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({}).y() < b->mapToScene({}).y();
        });
        // Put in front, so that an item's whole subtree comes before its next sibling.
        pending = children + pending;
    }
    return found;
}

QQuickItem* PageScene::find(const QString& name) const
{
    const auto all = findAll(name);
    return all.isEmpty() ? nullptr : all.first();
}

// Looks only below the scope, never at the scope itself, and goes by the order of the child lists
// rather than by position. A null scope gives null, so lookups can be chained.
QQuickItem* PageScene::findIn(QQuickItem* scope, const QString& name)
{
    if (!scope)
        return nullptr;
    for (QQuickItem* child : scope->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem* deeper = findIn(child, name))
            return deeper;
    }
    return nullptr;
}

QQuickItem* PageScene::waitFor(const QString& name) const
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = find(name)) != nullptr; });
    return item;
}

// The text has to match in full. Items without a text property read as empty, so asking for an
// empty text finds the first visible item.
bool PageScene::showsText(const QString& text) const
{
    QList<QQuickItem*> pending{window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (!item->isVisible())
            continue;
        if (item->property("text").toString() == text)
            return true;
        pending.append(item->childItems());
    }
    return false;
}

void PageScene::click(QQuickItem* item) const
{
    // Stops the test here with a clear reason instead of failing on a null pointer.
    if (!item)
        throw std::invalid_argument("click on a missing item");
    QQuickTest::qWaitForPolish(window());
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

void PageScene::clickAt(QPointF scenePoint) const
{
    QQuickTest::qWaitForPolish(window());
    scene_->clickAt(scenePoint.toPoint());
    drainEvents();
}

void PageScene::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(window(), key, modifiers);
    drainEvents();
}

void PageScene::type(const QString& text) const
{
    scene_->type(text);
    drainEvents();
}

// Here "at" is the place to grab the item, as a fraction of its size, and delta is in scene
// pixels.
void PageScene::drag(QQuickItem* item, QPointF delta, QPointF at) const
{
    QQuickTest::qWaitForPolish(window());
    // Worked out once, before the press: the item may move along with the pointer, and its later
    // places would add to the distance.
    const QPoint start = item->mapToScene(QPointF(item->width() * at.x(), item->height() * at.y())).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    constexpr int kSteps = 12;
    // Goes in small steps, so that the page sees a movement and not one jump: a delta of 120 moves
    // 10 pixels at a time. The last step lands on the point of the release.
    for (int i = 1; i <= kSteps; ++i) {
        QTest::mouseMove(window(), start + (delta * i / kSteps).toPoint(), 10);
        drainEvents();
    }
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start + delta.toPoint(), 10);
    drainEvents();
}

void PageScene::shoot(const QString& name) const
{
    QmlScene::saveShot(scene_->grab(), name);
}

}  // namespace pacelark::testing
