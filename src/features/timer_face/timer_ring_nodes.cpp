#include "features/timer_face/timer_ring_nodes.h"

#include "features/timer_face/timer_arc.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSGVertexColorMaterial>

#include <algorithm>

namespace pacelark {
namespace {

// Tiles this many device pixels square: small enough that a moving end repaints little,
// large enough that a ring of a full-screen display needs about a hundred.
constexpr int kTileSide = 48;

double fractionalPart(double value)
{
    return value - std::floor(value);
}

// Where the window's device pixel grid lies relative to an item whose top left is at
// `windowOffset` (logical pixels): only the fraction of a device pixel matters.
QPointF gridPhase(QPointF windowOffset, double dpr)
{
    return {-fractionalPart(windowOffset.x() * dpr), -fractionalPart(windowOffset.y() * dpr)};
}

}  // namespace

RingMeshNode::RingMeshNode()
{
    auto* geometry =
        new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(geometry);
    setMaterial(new QSGVertexColorMaterial);
    setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
}

bool RingMeshNode::update(const RingLook& look)
{
    const timer_arc::RingMesh mesh = timer_arc::ringMesh(look.paintArea, look.fraction, 1.0 / look.dpr);
    if (mesh.triangles.empty() || look.color.alpha() == 0)
        return false;
    QSGGeometry* g = geometry();
    g->allocate(static_cast<int>(mesh.vertices.size()), static_cast<int>(mesh.triangles.size()));
    // The material blends premultiplied colours.
    const auto r = static_cast<float>(look.color.redF());
    const auto gr = static_cast<float>(look.color.greenF());
    const auto b = static_cast<float>(look.color.blueF());
    const auto a = static_cast<float>(look.color.alphaF());
    const auto byte = [](float value) { return static_cast<uchar>(std::lround(value * 255.0f)); };
    QSGGeometry::ColoredPoint2D* points = g->vertexDataAsColoredPoint2D();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const auto& v = mesh.vertices[i];
        const float alpha = a * v.coverage;
        points[i].set(v.x + static_cast<float>(look.offset.x()), v.y + static_cast<float>(look.offset.y()),
                      byte(r * alpha), byte(gr * alpha), byte(b * alpha), byte(alpha));
    }
    std::copy(mesh.triangles.begin(), mesh.triangles.end(), g->indexDataAsUShort());
    markDirty(QSGNode::DirtyGeometry);
    return true;
}

void RingTilesNode::update(QQuickWindow& window, const RingLook& look, QPointF windowOffset)
{
    const bool sameShape = look.paintArea == painted_.paintArea && look.offset == painted_.offset &&
                           look.dpr == painted_.dpr && gridPhase(windowOffset, look.dpr) == grid_ &&
                           !nodes_.empty();
    if (!sameShape) {
        rebuild(window, look, windowOffset);
        return;
    }
    const bool recolour = look.color != painted_.color;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        if (recolour || timer_arc::tileChanges(tiles_[i], painted_.fraction, look.fraction))
            paint(window, i, look);
    }
    painted_ = look;
}

void RingTilesNode::rebuild(QQuickWindow& window, const RingLook& look, QPointF windowOffset)
{
    removeAllChildNodes();
    for (QSGImageNode* node : nodes_)
        delete node;
    nodes_.clear();

    const double dpr = look.dpr;
    const QRectF oval = timer_arc::oval(look.paintArea).translated(look.offset);
    oval_ = QRectF(oval.topLeft() * dpr, oval.size() * dpr);
    // Grid lines on whole device pixels of the window.
    grid_ = gridPhase(windowOffset, dpr);
    tiles_ = timer_arc::ringTiles(oval_, timer_arc::kStrokeWidth * dpr, kTileSide, grid_);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        QSGImageNode* node = window.createImageNode();
        node->setOwnsTexture(true);
        const QRectF& rect = tiles_[i].rect;
        node->setRect(QRectF(rect.topLeft() / dpr, rect.size() / dpr));
        nodes_.push_back(node);
        paint(window, i, look);
        appendChildNode(node);
    }
    painted_ = look;
}

void RingTilesNode::paint(QQuickWindow& window, size_t tile, const RingLook& look)
{
    QImage image(kTileSide, kTileSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(-tiles_[tile].rect.topLeft());
        timer_arc::paintTile(painter, tiles_[tile], oval_, timer_arc::kStrokeWidth * look.dpr, look.fraction,
                             look.color);
    }
    nodes_[tile]->setTexture(window.createTextureFromImage(image));
    nodes_[tile]->markDirty(QSGNode::DirtyMaterial);
}

}  // namespace pacelark
