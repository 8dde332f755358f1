#pragma once

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;

// The progress ring cut into square tiles, for the software renderer: when the ring's end
// moves, only the tiles it moves through are painted again, and the window repaints only
// their small area instead of the whole ring.
//
// Positions on the ring are angles in radians clockwise from twelve o'clock; a stretch of the
// ring is an interval of positions (unwrapped: it may start below 0 or end past a full turn).
// Everything here is in device pixels.
namespace pacelark::timer_arc {

struct RingStretch {
    double from;
    double to;
};

// One tile: where it lies (relative to the paint target's origin, `side` device pixels
// square) and the stretches of the ring whose stroke can reach into it.
struct RingTile {
    QRectF rect;
    std::vector<RingStretch> stretches;
};

// The tiles on a grid of `side` device pixels through `gridOrigin` that the stroke of width
// `strokeWidth` centred on the ellipse inside `oval` can ink.
std::vector<RingTile> ringTiles(const QRectF& oval, double strokeWidth, int side, QPointF gridOrigin);

// Whether the ring's ink inside the tile can differ between two fractions (not-a-number
// fractions always differ).
bool tileChanges(const RingTile& tile, double shownFraction, double nextFraction);

// Paints the part of the arc for `fraction` that falls in the tile, with the painter's origin
// at the paint target's origin (translate it by minus the tile's top left to paint into an
// image of the tile alone).
void paintTile(QPainter& painter, const RingTile& tile, const QRectF& oval, double strokeWidth, double fraction,
               const QColor& color);

}  // namespace pacelark::timer_arc
