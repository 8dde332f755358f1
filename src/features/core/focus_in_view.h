#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Where a scrolled view's content should stand so that the span [top, bottom] of its content
// shows with `margin` around it: unchanged when it already shows; otherwise scrolled as little
// as needed, its top winning when the span is taller than the view. Never past the content's
// ends.
qreal contentYShowing(qreal contentY, qreal viewHeight, qreal contentHeight, qreal top, qreal bottom, qreal margin);

// Keeps the item with the keyboard focus in view inside a Flickable: when the focus moves to
// an item within the Flickable's content (by Tab, or a field taking it), the content scrolls so
// that the item shows.
class FocusInView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(qreal margin MEMBER margin_ NOTIFY marginChanged)
public:
    explicit FocusInView(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* flickable() const { return flickable_; }
    void setFlickable(QQuickItem* flickable);
    // Scrolls the focused item into view, if it lies in the Flickable.
    Q_INVOKABLE void keepFocusInView();

signals:
    void flickableChanged();
    void marginChanged();

private:
    void followWindow(QQuickWindow* window);

    QPointer<QQuickItem> flickable_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection focusWatch_;
    qreal margin_ = 8;
};

}  // namespace pacelark
