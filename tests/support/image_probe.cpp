/*
 * Scans an image pixel by pixel for a colour and returns the box around the matches.
 */
#include "support/image_probe.h"

#include <cstdlib>

namespace pacelark::testing {

QRect boundsOfColour(const QImage& image, QColor colour, int tolerance)
{
    // This format stores each pixel as one QRgb, which the cast of the scan line below relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const auto near = [&](QRgb p) {
        return std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance &&
               std::abs(qBlue(p) - colour.blue()) <= tolerance;
    };
    // Starts inside out, so the first match sets all four edges and right stays -1 when nothing
    // matches. Matches at (3,5) and (7,6) give a 5 by 2 rectangle, as both corners are included.
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (!near(line[x]))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace pacelark::testing
