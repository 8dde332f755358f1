/*
 * Scrolls a Flickable so that the item with the focus shows. Setting the Flickable, or its moving
 * to another window, leads to followWindow(), which watches that window's focus; each change runs
 * keepFocusInView(), which measures the item in content coordinates and applies what
 * contentYShowing() computes.
 */
#include "features/core/focus_in_view.h"

#include <QQuickWindow>

#include <algorithm>

namespace pacelark {

// With contentY 0, a view of 100, content of 500, a span from 120 to 140 and a margin of 8, the
// bottom wants 148, so the result is 48.
qreal contentYShowing(qreal contentY, qreal viewHeight, qreal contentHeight, qreal top, qreal bottom, qreal margin)
{
    const qreal wantedTop = top - margin;
    const qreal wantedBottom = bottom + margin;
    qreal next = contentY;
    if (wantedBottom > contentY + viewHeight)
        next = wantedBottom - viewHeight;
    if (wantedTop < next)
        next = wantedTop;
    // Content shorter than the view gives 0 and not a negative limit, which std::clamp requires.
    const qreal last = std::max<qreal>(0, contentHeight - viewHeight);
    return std::clamp<qreal>(next, 0, last);
}

void FocusInView::setFlickable(QQuickItem* flickable)
{
    if (flickable_ == flickable)
        return;
    if (flickable_)
        flickable_->disconnect(this);
    flickable_ = flickable;
    if (flickable_) {
        connect(flickable_, &QQuickItem::windowChanged, this, &FocusInView::followWindow);
        followWindow(flickable_->window());
    } else {
        followWindow(nullptr);
    }
    emit flickableChanged();
}

void FocusInView::followWindow(QQuickWindow* window)
{
    // Otherwise focus changes in the previous window would still trigger scrolling.
    disconnect(focusWatch_);
    window_ = window;
    if (window_)
        focusWatch_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &FocusInView::keepFocusInView);
}

void FocusInView::keepFocusInView()
{
    if (!flickable_ || !window_)
        return;
    QQuickItem* focused = window_->activeFocusItem();
    auto* content = flickable_->property("contentItem").value<QQuickItem*>();
    if (!focused || !content || !content->isAncestorOf(focused))
        return;
    const QRectF span = focused->mapRectToItem(content, focused->boundingRect());
    const qreal contentY = flickable_->property("contentY").toReal();
    const qreal next = contentYShowing(contentY, flickable_->height(), flickable_->property("contentHeight").toReal(),
                                       span.top(), span.bottom(), margin_);
    if (next != contentY)
        flickable_->setProperty("contentY", next);
}

}  // namespace pacelark
