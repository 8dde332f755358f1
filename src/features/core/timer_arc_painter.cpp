#include "features/core/timer_arc_painter.h"

#include "features/core/timer_arc.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <limits>

namespace pacelark {

TimerArcPainter::TimerArcPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent),
      scheduledFraction_(std::numeric_limits<qreal>::quiet_NaN()),
      paintedFraction_(std::numeric_limits<qreal>::quiet_NaN())
{
    setAntialiasing(true);
}

void TimerArcPainter::setFraction(qreal fraction)
{
    if (fraction == fraction_)
        return;
    fraction_ = fraction;
    emit fractionChanged();
    if (!skipInvisibleChanges_ || timer_arc::movesVisibly(scheduledFraction_, fraction_, ovalRadiusInDevicePixels())) {
        scheduledFraction_ = fraction_;
        update();
    }
}

void TimerArcPainter::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    emit colorChanged();
    update();
}

qreal TimerArcPainter::strokeWidth() const
{
    return timer_arc::kStrokeWidth;
}

qreal TimerArcPainter::bleed() const
{
    return timer_arc::kBleed;
}

void TimerArcPainter::setSkipInvisibleChanges(bool skip)
{
    if (skip == skipInvisibleChanges_)
        return;
    skipInvisibleChanges_ = skip;
    emit skipInvisibleChangesChanged();
}

void TimerArcPainter::paint(QPainter* painter)
{
    const double bleed = timer_arc::kBleed;
    const QSizeF area(std::max(0.0, width() - 2 * bleed), std::max(0.0, height() - 2 * bleed));
    painter->translate(bleed, bleed);
    timer_arc::paint(*painter, area, fraction_, color_);
    scheduledFraction_ = fraction_;
    paintedFraction_ = fraction_;
}

void TimerArcPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

double TimerArcPainter::ovalRadiusInDevicePixels() const
{
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double areaSide = std::max(width(), height()) - 2 * timer_arc::kBleed;
    return (std::max(0.0, areaSide) / 2 + timer_arc::kOvalOutset) * dpr;
}

}  // namespace pacelark
