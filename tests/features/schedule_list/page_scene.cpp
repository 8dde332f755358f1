#include "page_scene.h"

#include "features/core/app_scope.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QtQml/QQmlExtensionPlugin>

#include <stdexcept>

Q_IMPORT_QML_PLUGIN(PacelarkPlugin)

namespace pacelark::testing {
namespace {

void prepareOnce()
{
    static const bool prepared = [] {
        QQuickStyle::setStyle("Material");
        QFontDatabase::addApplicationFont(":/fonts/MaterialIcons-Regular.ttf");
        return true;
    }();
    (void)prepared;
}

QByteArray document(const QByteArray& page, QSize size, bool stacked)
{
    const QByteArray stack = stacked ? "StackView { anchors.fill: parent; initialItem: Item {}\n"
                                       "  Component.onCompleted: push(pageComponent, {}, StackView.Immediate) }\n"
                                     : "StackView { anchors.fill: parent; initialItem: pageComponent }\n";
    return "import QtQuick\n"
           "import QtQuick.Controls\n"
           "import QtQuick.Controls.Material\n"
           "import Pacelark\n"
           "ApplicationWindow {\n"
           "  width: " + QByteArray::number(size.width()) + "\n"
           "  height: " + QByteArray::number(size.height()) + "\n"
           "  visible: true\n"
           "  WindowTheme { id: windowTheme }\n"
           "  Material.theme: windowTheme.dark ? Material.Dark : Material.Light\n"
           "  Material.accent: AppColors.current.primary\n"
           "  Material.primary: AppColors.current.appBarBackground\n"
           "  Material.background: AppColors.current.pageBackground\n"
           "  Material.foreground: AppColors.current.onSurface\n"
           "  Component { id: pageComponent\n" + page + "\n}\n"
           + stack +
           "  DialogHost { anchors.fill: parent }\n"
           "}\n";
}

}  // namespace

ControllerDevice::ControllerDevice()
{
    runTask(cloud.preferences->setString("controller_id", "own001"));
    AppScope::install(cloud.container.get(), &navigation);
}

ControllerDevice::~ControllerDevice()
{
    AppScope::install(nullptr, nullptr);
}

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
{
    prepareOnce();
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath("qrc:/qt/qml");
    QQmlComponent component(engine_.get());
    component.setData(document(page, size, stacked), QUrl("qrc:/tests/PageScene.qml"));
    root_.reset(component.create());
    window_ = qobject_cast<QQuickWindow*>(root_.get());
    if (!window_)
        throw std::runtime_error("scene did not load: " + component.errorString().toStdString());
    if (!QTest::qWaitForWindowExposed(window_))
        throw std::runtime_error("scene window was not exposed");
}

PageScene::~PageScene()
{
    root_.reset();
    drainEvents();
}

QList<QQuickItem*> PageScene::findAll(const QString& name) const
{
    // Positioners lay out at the next polish: let them, so order and places are current.
    QQuickTest::qWaitForPolish(window_);
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{window_->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->objectName() == name)
            found.append(item);
        auto children = item->childItems();
        std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({}).y() < b->mapToScene({}).y();
        });
        pending = children + pending;
    }
    return found;
}

QQuickItem* PageScene::find(const QString& name) const
{
    const auto all = findAll(name);
    return all.isEmpty() ? nullptr : all.first();
}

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

bool PageScene::showsText(const QString& text) const
{
    QList<QQuickItem*> pending{window_->contentItem()};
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
    if (!item)
        throw std::invalid_argument("click on a missing item");
    QQuickTest::qWaitForPolish(window_);
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

void PageScene::clickAt(QPointF scenePoint) const
{
    QQuickTest::qWaitForPolish(window_);
    QTest::mouseClick(window_, Qt::LeftButton, {}, scenePoint.toPoint());
    drainEvents();
}

void PageScene::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(window_, key, modifiers);
    drainEvents();
}

void PageScene::type(const QString& text) const
{
    for (const QChar c : text)
        QTest::keyClick(window_, c.toLatin1());
    drainEvents();
}

void PageScene::drag(QQuickItem* item, QPointF delta, QPointF at) const
{
    QQuickTest::qWaitForPolish(window_);
    const QPoint start = item->mapToScene(QPointF(item->width() * at.x(), item->height() * at.y())).toPoint();
    QTest::mousePress(window_, Qt::LeftButton, {}, start);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        QTest::mouseMove(window_, start + (delta * i / kSteps).toPoint(), 10);
        drainEvents();
    }
    QTest::mouseRelease(window_, Qt::LeftButton, {}, start + delta.toPoint(), 10);
    drainEvents();
}

void PageScene::shoot(const QString& name) const
{
    const QString dir = qEnvironmentVariable("PACELARK_VIEW_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    window_->grabWindow().save(dir + "/" + name + ".png");
}

}  // namespace pacelark::testing
