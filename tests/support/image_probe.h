#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace pacelark::testing {

// The smallest rectangle holding every pixel of `image` within `tolerance` (per channel) of
// `colour`; empty when there is none. Finds where something of a known colour was drawn.
QRect boundsOfColour(const QImage& image, QColor colour, int tolerance = 24);

}  // namespace pacelark::testing
