#include "features/schedule_editor/outside_tap_watcher.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>

namespace pacelark {

OutsideTapWatcher::OutsideTapWatcher(QObject* parent) : QObject(parent)
{
}

void OutsideTapWatcher::setTarget(QQuickItem* target)
{
    if (target == target_)
        return;
    if (target_)
        disconnect(target_, nullptr, this, nullptr);
    target_ = target;
    watchWindow(target_ ? target_->window() : nullptr);
    if (target_)
        connect(target_, &QQuickItem::windowChanged, this, &OutsideTapWatcher::watchWindow);
    emit targetChanged();
}

void OutsideTapWatcher::watchWindow(QQuickWindow* window)
{
    if (window == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

bool OutsideTapWatcher::isOutside(QPointF scenePosition) const
{
    return !target_->contains(target_->mapFromScene(scenePosition));
}

bool OutsideTapWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || !target_ || !target_->hasActiveFocus())
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
        auto* pointer = static_cast<QPointerEvent*>(event);
        if (pointer->pointCount() > 0 && isOutside(pointer->point(0).scenePosition()))
            emit tappedOutside();
    }
    return false;
}

}  // namespace pacelark
