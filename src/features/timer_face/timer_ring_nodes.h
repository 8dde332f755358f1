#pragma once

#include "features/timer_face/timer_arc_tiles.h"

#include <QColor>
#include <QPointF>
#include <QSGGeometryNode>
#include <QSGTransformNode>
#include <QSizeF>

#include <cmath>
#include <vector>

class QQuickWindow;
class QSGImageNode;

namespace pacelark {

// What a ring node draws: the arc for `fraction` around `paintArea` (logical pixels, its top
// left at `offset` in the item), in `color`, on a screen of `dpr` device pixels per logical one.
struct RingLook {
    QSizeF paintArea;
    QPointF offset;
    double fraction = std::nan("");
    QColor color;
    double dpr = 1.0;
};

// The ring as one antialiased triangle mesh, for graphics APIs: a change uploads a few hundred
// vertices.
class RingMeshNode : public QSGGeometryNode {
public:
    RingMeshNode();
    // False when there is nothing to draw (the node can go).
    bool update(const RingLook& look);
};

// The ring as square images, for the software renderer, which draws no custom geometry: a
// change paints again only the tiles the arc's end moved through, so the window repaints a
// few small squares. The tile grid lies on whole device pixels of the window (`windowOffset`
// is the item's top left in the window, logical pixels), so tiles are copied without scaling;
// a move of the item by whole device pixels keeps the tiles as they are.
//
// The node is a (fixed, identity) transform node rather than a plain one: the software renderer
// remembers where in the window only transform, clip and opacity nodes sit, and places tiles
// added later under any other kind of node at the window's origin.
class RingTilesNode : public QSGTransformNode {
public:
    void update(QQuickWindow& window, const RingLook& look, QPointF windowOffset);

private:
    void rebuild(QQuickWindow& window, const RingLook& look, QPointF windowOffset);
    void paint(QQuickWindow& window, size_t tile, const RingLook& look);

    std::vector<timer_arc::RingTile> tiles_;
    std::vector<QSGImageNode*> nodes_;
    QRectF oval_;  // device pixels, item coordinates
    RingLook painted_;
    QPointF grid_;  // where the device pixel grid crosses the item's top left, device pixels
};

}  // namespace pacelark
