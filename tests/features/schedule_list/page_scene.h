#pragma once

#include "cloud_fixture.h"
#include "features/core/navigation.h"
#include "support/qml_scene.h"
#include "support/recording_navigation.h"

#include <QByteArray>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>

#include <memory>
#include <vector>

namespace pacelark::testing {

// The state of a controller device for page tests: real providers over the embedded database
// and in-memory preferences holding the controller id "own001", installed for the views.
struct ControllerDevice {
    explicit ControllerDevice(Backend backend = Backend::Embedded);
    ~ControllerDevice();
    CloudFixture cloud;
    RecordingNavigation navigation;
    // A schedule document with one timer per (name, seconds); an empty name leaves it out.
    void putSchedule(const std::string& source, const std::string& id, const std::string& name,
                     const std::vector<std::pair<std::string, int>>& timers);
};

// One page offscreen in a window themed like the app's (the user's theme mode applies), with
// the dialog host. With `stacked` the page lies above another one, so it shows a back button.
class PageScene {
public:
    PageScene(const QByteArray& page, QSize size = {480, 720}, bool stacked = false);
    ~PageScene();

    QQuickWindow* window() const { return scene_->window(); }
    // Every visible item named `name`, in item-tree order (rows in list order).
    QList<QQuickItem*> findAll(const QString& name) const;
    // The first visible item named `name`; null when there is none.
    QQuickItem* find(const QString& name) const;
    // The first visible item named `name` inside `scope`.
    static QQuickItem* findIn(QQuickItem* scope, const QString& name);
    // Any object named `name` made by the scene (popups included).
    QObject* findObject(const QString& name) const { return window()->findChild<QObject*>(name); }
    // Waits until a visible item named `name` exists.
    QQuickItem* waitFor(const QString& name) const;
    // Whether a visible item shows exactly `text`.
    bool showsText(const QString& text) const;

    // Clicks the centre of `item`, then lets queued events run.
    void click(QQuickItem* item) const;
    void clickAt(QPointF scenePoint) const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;
    void type(const QString& text) const;
    // Presses on `item` at `at` (a share of its width and height; the centre by default),
    // moves by `delta` in steps, releases.
    void drag(QQuickItem* item, QPointF delta, QPointF at = {0.5, 0.5}) const;
    // Renders a frame and writes it to $PACELARK_VIEW_SHOTS/<name>.png when that names a
    // directory; does nothing otherwise.
    void shoot(const QString& name) const;

private:
    std::unique_ptr<QmlScene> scene_;
};

// The text an item shows, for readable checks.
inline QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString("<missing>");
}

}  // namespace pacelark::testing
