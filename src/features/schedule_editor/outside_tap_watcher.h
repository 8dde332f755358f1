#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace pacelark {

// Tells when a mouse button or a touch goes down outside `target` while the target has the
// keyboard focus, before anything under the press takes the focus: the editor's name field
// commits on such a click, but not when the focus leaves it by the keyboard.
class OutsideTapWatcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit OutsideTapWatcher(QObject* parent = nullptr);

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);

signals:
    void targetChanged();
    void tappedOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);
    bool isOutside(QPointF scenePosition) const;

    QPointer<QQuickItem> target_;
    QPointer<QQuickWindow> window_;
};

}  // namespace pacelark
