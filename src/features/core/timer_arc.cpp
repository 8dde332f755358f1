/*
 * Holds the ring's arithmetic and its QPainter drawing: the share of time left, the oval, whether
 * a change can be seen, and the arc itself. Fractions are signed and may pass a full turn.
 */
#include "features/core/timer_arc.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pacelark::timer_arc {
namespace {

double clampToTurn(double fraction)
{
    return std::clamp(fraction, -1.0, 1.0);
}

double radiansToDegrees(double radians)
{
    return radians * 360.0 / kFullTurn;
}

}  // namespace

double fraction(Duration remaining, Duration duration)
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto remainingMs = duration_cast<milliseconds>(remaining).count();
    const auto durationMs = duration_cast<milliseconds>(duration).count();
    // A zero duration cannot be divided by, so only the sign of the remaining time counts.
    // Otherwise 15 s left of 60 s gives 0.25.
    if (durationMs == 0) {
        if (remainingMs == 0)
            return 0.0;
        return remainingMs > 0 ? 1.0 : -1.0;
    }
    return static_cast<double>(remainingMs) / static_cast<double>(durationMs);
}

QRectF oval(const QSizeF& paintArea)
{
    return QRectF(-kOvalOutset, -kOvalOutset, paintArea.width() + 2 * kOvalOutset,
                  paintArea.height() + 2 * kOvalOutset);
}

bool movesVisibly(double shownFraction, double nextFraction, double radiusDevicePixels)
{
    if (std::isnan(shownFraction) || std::isnan(nextFraction))
        return true;
    // Beyond a full turn the ring looks the same, so going from 1.2 to 1.1 counts as no movement.
    const double turns = std::abs(clampToTurn(nextFraction) - clampToTurn(shownFraction));
    // This is the arc length the end travels: at a radius of 100 pixels, 0.001 of a turn is about
    // 0.63 pixels and counts, 0.0005 is about 0.31 and does not.
    return turns * kFullTurn * radiusDevicePixels >= 0.5;
}

void paint(QPainter& painter, const QSizeF& paintArea, double fraction, const QColor& color)
{
    const double sweepAngle = sweep(fraction);
    if (std::isnan(sweepAngle) || sweepAngle == 0.0)
        return;
    QPen pen(color, kStrokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF rect = oval(paintArea);
    if (std::abs(sweepAngle) >= kFullTurn) {
        painter.drawEllipse(rect);
        return;
    }
    // QPainter counts degrees counter-clockwise from three o'clock on screen, so twelve
    // o'clock is 90 and a clockwise sweep is negative.
    const double startDegrees = 360.0 - radiansToDegrees(kStartAngle);
    QPainterPath path;
    // arcTo draws a line from the current point to the arc's start, so the path must already be
    // there.
    path.arcMoveTo(rect, startDegrees);
    path.arcTo(rect, startDegrees, -radiansToDegrees(sweepAngle));
    painter.drawPath(path);
}

}  // namespace pacelark::timer_arc
