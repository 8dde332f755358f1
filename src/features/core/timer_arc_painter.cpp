/*
 * Shows the ring as a triangle mesh or, with the software renderer, through QPainter. Setters call
 * update(), after which the scene graph calls updatePaintNode; that builds the mesh or leaves the
 * work to the base class, which calls paint(). scheduledFraction_ ties the two ends together:
 * setFraction measures against it to decide whether a new frame is worth it.
 */
#include "features/core/timer_arc_painter.h"

#include "features/core/timer_arc.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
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
    // Measuring from the last scheduled fraction lets small steps add up: at a radius of 100
    // device pixels, steps of 0.0003 repaint on the third.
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

QSizeF TimerArcPainter::paintArea() const
{
    const double bleed = timer_arc::kBleed;
    // An item narrower than both bleeds gets an empty area, not a negative one.
    return {std::max(0.0, width() - 2 * bleed), std::max(0.0, height() - 2 * bleed)};
}

void TimerArcPainter::paint(QPainter* painter)
{
    painter->translate(timer_arc::kBleed, timer_arc::kBleed);
    timer_arc::paint(*painter, paintArea(), fraction_, color_);
}

QSGNode* TimerArcPainter::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data)
{
    // A repaint for colour or size also shows the newest fraction, so later changes are measured
    // from here.
    scheduledFraction_ = fraction_;
    paintedFraction_ = fraction_;
    const bool software =
        window() && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    // Equal flags mean the old node is of the other kind; updateMeshNode would cast it to the
    // wrong type.
    if (old && meshNode_ == software) {
        delete old;
        old = nullptr;
    }
    meshNode_ = !software;
    return software ? QQuickPaintedItem::updatePaintNode(old, data) : updateMeshNode(old);
}

QSGNode* TimerArcPainter::updateMeshNode(QSGNode* old)
{
    const double bleed = timer_arc::kBleed;
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The last argument is one device pixel in item units, 0.5 at a ratio of 2.
    const timer_arc::RingMesh mesh = timer_arc::ringMesh(paintArea(), fraction_, 1.0 / dpr);
    if (mesh.triangles.empty() || color_.alpha() == 0) {
        delete old;
        return nullptr;
    }

    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                         QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setMaterial(new QSGVertexColorMaterial);
        // Deleting the node now frees its geometry and material too.
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    geometry->allocate(static_cast<int>(mesh.vertices.size()), static_cast<int>(mesh.triangles.size()));
    // The material blends premultiplied colours.
    const float r = static_cast<float>(color_.redF());
    const float g = static_cast<float>(color_.greenF());
    const float b = static_cast<float>(color_.blueF());
    const float a = static_cast<float>(color_.alphaF());
    QSGGeometry::ColoredPoint2D* points = geometry->vertexDataAsColoredPoint2D();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const auto& v = mesh.vertices[i];
        // With alpha 0.5 and coverage 0.5, pure red becomes the bytes 64, 0, 0, 64.
        const float alpha = a * v.coverage;
        const auto byte = [](float value) { return static_cast<uchar>(std::lround(value * 255.0f)); };
        points[i].set(v.x + static_cast<float>(bleed), v.y + static_cast<float>(bleed), byte(r * alpha),
                      byte(g * alpha), byte(b * alpha), byte(alpha));
    }
    // Indexes are 16 bits wide, so vertex numbers must stay below 65536.
    std::copy(mesh.triangles.begin(), mesh.triangles.end(), geometry->indexDataAsUShort());
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

void TimerArcPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves the ring's contents as they are.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

double TimerArcPainter::ovalRadiusInDevicePixels() const
{
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The longer side gives the larger radius, so for an oblong item the check leans towards
    // repainting.
    const double areaSide = std::max(width(), height()) - 2 * timer_arc::kBleed;
    return (std::max(0.0, areaSide) / 2 + timer_arc::kOvalOutset) * dpr;
}

}  // namespace pacelark
