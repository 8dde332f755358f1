#include "features/timer_face/timer_arc_painter.h"

#include "features/timer_face/timer_arc.h"
#include "features/timer_face/timer_ring_nodes.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pacelark {

TimerArcPainter::TimerArcPainter(QQuickItem* parent)
    : QQuickItem(parent),
      scheduledFraction_(std::numeric_limits<qreal>::quiet_NaN()),
      paintedFraction_(std::numeric_limits<qreal>::quiet_NaN())
{
    setFlag(ItemHasContents, true);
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

qreal TimerArcPainter::fractionStep() const
{
    const double radius = ovalRadiusInDevicePixels();
    return radius > 0 ? 1.0 / (timer_arc::kFullTurn * radius) : 0.0;
}

void TimerArcPainter::setSkipInvisibleChanges(bool skip)
{
    if (skip == skipInvisibleChanges_)
        return;
    skipInvisibleChanges_ = skip;
    emit skipInvisibleChangesChanged();
}

QSizeF TimerArcPainter::paintArea() const
{
    const double bleed = timer_arc::kBleed;
    return {std::max(0.0, width() - 2 * bleed), std::max(0.0, height() - 2 * bleed)};
}

QSGNode* TimerArcPainter::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    scheduledFraction_ = fraction_;
    paintedFraction_ = fraction_;
    QQuickWindow* shownIn = window();
    if (!shownIn) {
        delete old;
        return nullptr;
    }
    const RingLook look{paintArea(), QPointF(timer_arc::kBleed, timer_arc::kBleed), fraction_, color_,
                        devicePixelRatio()};
    if (shownIn->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto* tiles = dynamic_cast<RingTilesNode*>(old);
        if (!tiles) {
            delete old;
            tiles = new RingTilesNode;
        }
        tiles->update(*shownIn, look, mapToScene(QPointF(0, 0)));
        return tiles;
    }
    auto* mesh = dynamic_cast<RingMeshNode*>(old);
    if (!mesh) {
        delete old;
        mesh = new RingMeshNode;
    }
    if (!mesh->update(look)) {
        delete mesh;
        return nullptr;
    }
    return mesh;
}

void TimerArcPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        emit fractionStepChanged();
    if (newGeometry != oldGeometry)
        update();
}

void TimerArcPainter::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
        emit fractionStepChanged();
        update();
    }
}

double TimerArcPainter::devicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

double TimerArcPainter::ovalRadiusInDevicePixels() const
{
    const double areaSide = std::max(width(), height()) - 2 * timer_arc::kBleed;
    return (std::max(0.0, areaSide) / 2 + timer_arc::kOvalOutset) * devicePixelRatio();
}

}  // namespace pacelark
