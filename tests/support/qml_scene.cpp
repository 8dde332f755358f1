/*
 * Loads a QML window from source text for a test, finds items in it and feeds it mouse and key
 * events. Both public ways in wrap the caller's text with document() and end in the private
 * constructor, which does the process-wide setup, creates the engine and root object, and waits
 * until the window is exposed, throwing when loading or exposure fails. window_ points at the
 * object root_ owns, so it is valid only as long as that is.
 */
#include "support/qml_scene.h"

#include "features/theme/scheme_colors.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTest>

#include <stdexcept>

namespace pacelark::testing {
namespace {

// The static's initialiser runs once per process, on the first scene. The style has to be chosen
// before any QML that imports Controls is loaded.
void prepareOnce()
{
    static const bool prepared = [] {
        QQuickStyle::setStyle("Material");
        QFontDatabase::addApplicationFont(":/fonts/MaterialIcons-Regular.ttf");
        // The shared colours outlive every scene's engine.
        AppColors::instance();
        return true;
    }();
    (void)prepared;
}

// The body lands inside ApplicationWindow, so it may set window properties as well as add
// children. QML refuses a property set twice, so it must leave width, height and visible alone.
QByteArray document(const QByteArray& windowBody, QSize size)
{
    return "import QtQuick\n"
           "import QtQuick.Controls\n"
           "import QtQuick.Controls.Material\n"
           "import Pacelark.Core\n"
           "import Pacelark.Theme\n"
           "import Pacelark.Controls\n"
           "import Pacelark.Dialogs\n"
           "import Pacelark.TimerFace\n"
           "import Pacelark.ModeSelect\n"
           "import Pacelark.Share\n"
           "import Pacelark.ScheduleList\n"
           "import Pacelark.ScheduleView\n"
           "import Pacelark.ScheduleSheets\n"
           "import Pacelark.ScheduleEditor\n"
           "import Pacelark.Settings\n"
           "import Pacelark.ControllerSelector\n"
           "import Pacelark.TimerDisplay\n"
           "ApplicationWindow {\n"
           "  width: " + QByteArray::number(size.width()) + "\n"
           "  height: " + QByteArray::number(size.height()) + "\n"
           "  visible: true\n"
           + windowBody + "\n}\n";
}

}  // namespace

// Theme and accent are already set here; a body that needs others goes through inWindow.
QmlScene::QmlScene(const QByteArray& body, QSize size)
    : QmlScene(WholeDocument{}, document("  Material.theme: Material.Light\n"
                                         "  Material.accent: \"#276A49\"\n" + body, size))
{
}

std::unique_ptr<QmlScene> QmlScene::inWindow(const QByteArray& windowBody, QSize size)
{
    // Uses new because make_unique cannot reach the private constructor.
    return std::unique_ptr<QmlScene>(new QmlScene(WholeDocument{}, document(windowBody, size)));
}

QmlScene::QmlScene(WholeDocument, const QByteArray& document)
{
    prepareOnce();
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath("qrc:/qt/qml");
    QQmlComponent component(engine_.get());
    component.setData(document, QUrl("qrc:/tests/Scene.qml"));
    root_.reset(component.create());
    // create() gives null on an error and the cast keeps it null, so one check covers both a
    // failed load and a root that is not a window.
    window_ = qobject_cast<QQuickWindow*>(root_.get());
    if (!window_)
        throw std::runtime_error("scene did not load: " + component.errorString().toStdString());
    if (!QTest::qWaitForWindowExposed(window_))
        throw std::runtime_error("scene window was not exposed");
}

QmlScene::~QmlScene()
{
    // The objects go before their engine, and the drain lets events queued by their destruction
    // run while engine_ still exists.
    root_.reset();
    drainEvents();
}

QList<QQuickItem*> QmlScene::items() const
{
    QList<QQuickItem*> all;
    QList<QQuickItem*> pending{window_->contentItem()};
    while (!pending.isEmpty()) {
        // Walks the tree with an explicit stack: a parent is listed before its children, but
        // siblings come out last first.
        QQuickItem* item = pending.takeLast();
        all.append(item);
        pending.append(item->childItems());
    }
    return all;
}

QImage QmlScene::grab() const
{
    return window_->grabWindow();
}

void QmlScene::click(QQuickItem* item) const
{
    if (!item)
        throw std::invalid_argument("click on a missing item");
    // Aims at the centre in scene coordinates: an unscaled 40 by 20 item at (100, 50) is clicked
    // at (120, 60).
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

void QmlScene::clickAt(QPoint scenePoint) const
{
    QTest::mouseClick(window_, Qt::LeftButton, {}, scenePoint);
}

void QmlScene::key(Qt::Key key) const
{
    QTest::keyClick(window_, key);
}

void QmlScene::type(const QString& text) const
{
    // The text must be Latin-1, since toLatin1 turns other characters into 0.
    for (const QChar c : text)
        QTest::keyClick(window_, c.toLatin1());
}

void QmlScene::saveShot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("PACELARK_VIEW_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
}

}  // namespace pacelark::testing
