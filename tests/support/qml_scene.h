#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>

#include <memory>

class QQmlEngine;

namespace pacelark::testing {

// A window of its own, loaded offscreen from a piece of QML that stands inside a Material
// ApplicationWindow importing Pacelark; drives it with real mouse and key events.
class QmlScene {
public:
    explicit QmlScene(const QByteArray& body, QSize size = {480, 360});
    // A scene whose window body (theme included) is all given by the caller.
    static std::unique_ptr<QmlScene> inWindow(const QByteArray& windowBody, QSize size);
    ~QmlScene();

    QQuickWindow* window() const { return window_; }
    QQmlEngine& engine() const { return *engine_; }
    // The object named `name`, anywhere in the window, its popups and repeated items included.
    template <typename T = QQuickItem>
    T* find(const char* name) const
    {
        if (T* child = window_->findChild<T*>(QString::fromLatin1(name)))
            return child;
        for (QQuickItem* item : items()) {
            if (item->objectName() == QLatin1String(name))
                return qobject_cast<T*>(item);
        }
        return nullptr;
    }
    // Every item of the window's item tree, popups included.
    QList<QQuickItem*> items() const;
    // Renders a frame now and returns it.
    QImage grab() const;
    void click(QQuickItem* item) const;
    void clickAt(QPoint scenePoint) const;
    void key(Qt::Key key) const;
    void type(const QString& text) const;
    // Writes the image to $PACELARK_VIEW_SHOTS/<name>.png when that directory is set, so views
    // can be looked at; does nothing otherwise.
    static void saveShot(const QImage& image, const QString& name);

private:
    struct WholeDocument {};
    QmlScene(WholeDocument, const QByteArray& document);
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QObject> root_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace pacelark::testing
