#pragma once

#include "utils/clock.h"

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <vector>

// Geometry of the progress ring around a timer's text.
namespace pacelark::timer_arc {

inline constexpr double kStrokeWidth = 8.0;
// The ring's oval is the paint area grown by this much on every side.
inline constexpr double kOvalOutset = 16.0;
// How far the painted stroke reaches beyond the paint area.
inline constexpr double kBleed = kOvalOutset + kStrokeWidth / 2;
// Twelve o'clock, measured clockwise from the positive x axis with y pointing down.
inline constexpr double kStartAngle = 4.71238898038469;
inline constexpr double kFullTurn = 6.283185307179586;

// Remaining over full duration, both in whole milliseconds truncated toward zero: 1 at the
// start, 0 at the end, negative in overtime. A zero duration gives 0 while nothing is left
// either way, else a whole turn in the direction of the remaining time's sign.
double fraction(Duration remaining, Duration duration);

// Sweep of the arc in radians, clockwise positive.
inline double sweep(double fraction) { return fraction * kFullTurn; }

// The paint area grown by kOvalOutset on every side.
QRectF oval(const QSizeF& paintArea);

// Whether the arc's end moves by a device pixel or more between two fractions on an oval with
// this largest radius (in device pixels). A fraction that is not a number always counts.
bool movesVisibly(double shownFraction, double nextFraction, double radiusDevicePixels);

// The open arc for `fraction` as triangles, with the paint area's top left at the origin: a
// band kStrokeWidth wide centred on the oval, flat at both ends, from twelve o'clock along the
// sweep (a whole ring from 1 or -1 on). Its long edges fade over one device pixel (`coverage`
// 0 outside, 1 inside) so the ring is smooth without multisampling, and the chords stay within
// a tenth of a device pixel of the true curve. Empty for a zero or not-a-number fraction.
struct RingVertex {
    float x;
    float y;
    float coverage;
};
struct RingMesh {
    std::vector<RingVertex> vertices;
    std::vector<std::uint16_t> triangles;  // three vertex indices each
};
RingMesh ringMesh(const QSizeF& paintArea, double fraction, double devicePixel);

}  // namespace pacelark::timer_arc
