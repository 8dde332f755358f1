#include "features/timer_face/timer_arc.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace pacelark::timer_arc {
namespace {

double clampToTurn(double fraction)
{
    return std::clamp(fraction, -1.0, 1.0);
}

}  // namespace

double fraction(Duration remaining, Duration duration)
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto remainingMs = duration_cast<milliseconds>(remaining).count();
    const auto durationMs = duration_cast<milliseconds>(duration).count();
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
    const double turns = std::abs(clampToTurn(nextFraction) - clampToTurn(shownFraction));
    return turns * kFullTurn * radiusDevicePixels >= 1.0;
}

RingMesh ringMesh(const QSizeF& paintArea, double fraction, double devicePixel)
{
    RingMesh mesh;
    double sweepAngle = sweep(clampToTurn(fraction));
    if (std::isnan(sweepAngle) || sweepAngle == 0.0 || !(devicePixel > 0))
        return mesh;
    if (std::abs(sweepAngle) >= kFullTurn)
        sweepAngle = kFullTurn;

    const QRectF rect = oval(paintArea);
    const QPointF centre = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    // A chord of angle a on radius r strays r * a^2 / 8 from the curve.
    const double maxStep = std::sqrt(8 * 0.1 * devicePixel / std::max({rx, ry, 1.0}));
    // Four vertices a step, indexed by 16 bits.
    const int steps = std::clamp(static_cast<int>(std::ceil(std::abs(sweepAngle) / maxStep)), 1, 16000);

    const double half = kStrokeWidth / 2;
    const double fade = devicePixel / 2;
    const std::pair<double, float> across[] = {{half + fade, 0.0f}, {half - fade, 1.0f}, {-half + fade, 1.0f},
                                               {-half - fade, 0.0f}};
    mesh.vertices.reserve(static_cast<size_t>(steps + 1) * 4);
    for (int i = 0; i <= steps; ++i) {
        const double angle = kStartAngle + sweepAngle * i / steps;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // The outward normal of the oval at this point.
        const double nx = ry * c;
        const double ny = rx * s;
        const double length = std::max(std::hypot(nx, ny), 1e-9);
        for (const auto& [offset, coverage] : across) {
            mesh.vertices.push_back({static_cast<float>(centre.x() + rx * c + nx / length * offset),
                                     static_cast<float>(centre.y() + ry * s + ny / length * offset), coverage});
        }
    }
    mesh.triangles.reserve(static_cast<size_t>(steps) * 18);
    for (int i = 0; i < steps; ++i) {
        for (int band = 0; band < 3; ++band) {
            const auto a = static_cast<std::uint16_t>(4 * i + band);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + 4);
            const auto d = static_cast<std::uint16_t>(a + 5);
            mesh.triangles.insert(mesh.triangles.end(), {a, b, c, b, d, c});
        }
    }
    return mesh;
}

}  // namespace pacelark::timer_arc
