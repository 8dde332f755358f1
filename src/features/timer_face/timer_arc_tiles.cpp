#include "features/timer_face/timer_arc_tiles.h"

#include "features/timer_face/timer_arc.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace pacelark::timer_arc {
namespace {

// Samples along the ring are at most this far apart.
constexpr double kSampleSpacing = 8.0;

QPointF pointAt(const QRectF& oval, double position)
{
    // Clockwise from twelve o'clock with y pointing down.
    return {oval.center().x() + oval.width() / 2 * std::sin(position),
            oval.center().y() - oval.height() / 2 * std::cos(position)};
}

// The stretch the arc for `fraction` covers, in unwrapped positions; nothing for an empty
// arc, the whole turn [0, 2π] for a full one.
std::optional<RingStretch> arcStretch(double fraction)
{
    if (std::isnan(fraction) || fraction == 0.0)
        return std::nullopt;
    const double sweepAngle = sweep(std::clamp(fraction, -1.0, 1.0));
    if (std::abs(sweepAngle) >= kFullTurn)
        return RingStretch{0.0, kFullTurn};
    return sweepAngle > 0 ? RingStretch{0.0, sweepAngle} : RingStretch{sweepAngle, 0.0};
}

// The parts of `stretch` that meet `window`, one turn earlier or later included.
template <typename Visit>
void overlaps(const RingStretch& stretch, const RingStretch& window, Visit visit)
{
    for (int turns = -2; turns <= 2; ++turns) {
        const double shift = turns * kFullTurn;
        const double from = std::max(stretch.from + shift, window.from);
        const double to = std::min(stretch.to + shift, window.to);
        if (from < to)
            visit(RingStretch{from, to});
    }
}

}  // namespace

std::vector<RingTile> ringTiles(const QRectF& oval, double strokeWidth, int side, QPointF gridOrigin)
{
    const double circumference = M_PI * (oval.width() + oval.height()) / 2;
    const int samples = std::max(16, static_cast<int>(std::ceil(circumference / kSampleSpacing)));
    const double step = kFullTurn / samples;
    // A sample marks every tile within reach of the stroke around it, with room for the gap
    // to the next sample and the antialiased edge.
    const double reach = strokeWidth / 2 + kSampleSpacing + 2;
    std::map<std::pair<int, int>, std::vector<int>> touched;
    for (int i = 0; i < samples; ++i) {
        const QPointF p = pointAt(oval, i * step) - gridOrigin;
        const int left = static_cast<int>(std::floor((p.x() - reach) / side));
        const int right = static_cast<int>(std::floor((p.x() + reach) / side));
        const int top = static_cast<int>(std::floor((p.y() - reach) / side));
        const int bottom = static_cast<int>(std::floor((p.y() + reach) / side));
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column)
                touched[{column, row}].push_back(i);
        }
    }

    std::vector<RingTile> tiles;
    tiles.reserve(touched.size());
    for (const auto& [cell, indices] : touched) {
        RingTile tile;
        tile.rect = QRectF(gridOrigin.x() + cell.first * side, gridOrigin.y() + cell.second * side, side, side);
        // Runs of consecutive samples; a run through the top of the ring wraps from the last
        // sample to the first and becomes one stretch that starts below zero.
        std::vector<std::pair<int, int>> runs;
        for (int index : indices) {
            if (!runs.empty() && runs.back().second == index - 1)
                runs.back().second = index;
            else
                runs.emplace_back(index, index);
        }
        if (runs.size() > 1 && runs.front().first == 0 && runs.back().second == samples - 1) {
            runs.front().first = runs.back().first - samples;
            runs.pop_back();
        }
        for (const auto& [first, last] : runs)
            tile.stretches.push_back({(first - 1) * step, (last + 1) * step});
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

bool tileChanges(const RingTile& tile, double shownFraction, double nextFraction)
{
    if (std::isnan(shownFraction) || std::isnan(nextFraction))
        return true;
    // Both arcs start at twelve o'clock, so what differs lies between their ends.
    const double shown = sweep(std::clamp(shownFraction, -1.0, 1.0));
    const double next = sweep(std::clamp(nextFraction, -1.0, 1.0));
    if (shown == next)
        return false;
    const RingStretch changed{std::min(shown, next), std::max(shown, next)};
    bool meets = false;
    for (const RingStretch& stretch : tile.stretches)
        overlaps(stretch, changed, [&](const RingStretch&) { meets = true; });
    return meets;
}

void paintTile(QPainter& painter, const RingTile& tile, const QRectF& oval, double strokeWidth, double fraction,
               const QColor& color)
{
    const auto arc = arcStretch(fraction);
    if (!arc)
        return;
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    const auto add = [&](const RingStretch& part) {
        // QPainter counts degrees counter-clockwise from three o'clock.
        const double startDegrees = 90.0 - part.from * 180.0 / M_PI;
        path.arcMoveTo(oval, startDegrees);
        path.arcTo(oval, startDegrees, -(part.to - part.from) * 180.0 / M_PI);
    };
    const bool full = arc->to - arc->from >= kFullTurn;
    for (const RingStretch& stretch : tile.stretches) {
        // A full ring has no ends: each stretch is drawn whole, its cut ends lying outside the
        // tile (clipping at twelve o'clock would leave a seam there).
        if (full)
            add(stretch);
        else
            overlaps(stretch, *arc, add);
    }
    painter.drawPath(path);
}

}  // namespace pacelark::timer_arc
