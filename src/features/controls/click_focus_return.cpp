/*
 * Watches a window's presses and releases, and moves the keyboard focus back to the page when a
 * click has left it on a button or in a text field that was not clicked. itemChange keeps the
 * event filter on the window the item is in. The filter notes the focus at the press, and after
 * the release settle compares it with the focus then. Events are observed, not consumed.
 */
#include "features/controls/click_focus_return.h"

#include <QEventPoint>
#include <QPointerEvent>
#include <QQuickWindow>

namespace pacelark {
namespace {

bool isTextField(const QQuickItem* item)
{
    // Matching by class name also covers derived types and needs no private Qt headers.
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

bool isButton(const QQuickItem* item)
{
    return item->inherits("QQuickAbstractButton");
}

bool lies(const QQuickItem* item, QPointF scenePoint)
{
    return item->contains(item->mapFromScene(scenePoint));
}

}  // namespace

ClickFocusReturn::ClickFocusReturn(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void ClickFocusReturn::setPage(QQuickItem* page)
{
    if (page_ == page)
        return;
    page_ = page;
    emit pageChanged();
}

void ClickFocusReturn::itemChange(ItemChange change, const ItemChangeData& data)
{
    // Leaving a scene arrives here with a null window, which takes the filter off the old one.
    if (change == ItemSceneChange)
        watch(data.window);
    QQuickItem::itemChange(change, data);
}

void ClickFocusReturn::watch(QQuickWindow* window)
{
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

bool ClickFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        focusAtPress_ = window_->activeFocusItem();
    } else if (type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd) {
        auto* pointer = static_cast<QPointerEvent*>(event);
        if (pointer->pointCount() == 0)
            return false;
        // The position is copied now, because the event no longer exists when the queued call
        // runs.
        const QPointF point = pointer->point(0).scenePosition();
        // Queued: the release is delivered (and the click handled) first.
        QMetaObject::invokeMethod(this, [this, point] { settle(point); }, Qt::QueuedConnection);
    }
    return false;
}

bool ClickFocusReturn::holds(QQuickItem* item) const
{
    // The walk starts at the item itself, so the page counts as held by itself; settle tests for
    // that case separately.
    for (QQuickItem* p = item; p; p = p->parentItem()) {
        if (p == page_)
            return true;
    }
    return false;
}

void ClickFocusReturn::settle(QPointF scenePoint)
{
    if (!window_ || !page_)
        return;
    QQuickItem* focused = window_->activeFocusItem();
    if (!focused || focused == page_ || !holds(focused))
        return;
    const bool unmoved = focused == focusAtPress_;
    // Caret in field A and a click on empty space: unmoved and outside, so the page takes over. A
    // click from A into field B: the focus moved, so B keeps it. A button gives it up if it had
    // the focus at the press or lies under the click, but not if something else moved the focus to
    // it.
    const bool handBack = isTextField(focused) ? unmoved && !lies(focused, scenePoint)
                        : isButton(focused)    ? unmoved || lies(focused, scenePoint)
                                               : false;
    if (!handBack)
        return;
    // Cleared first: the page is a focus scope and would hand the focus straight back to it.
    focused->setFocus(false, Qt::MouseFocusReason);
    page_->forceActiveFocus(Qt::MouseFocusReason);
}

}  // namespace pacelark
