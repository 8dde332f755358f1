/*
 * Computes luminance from a colour's RGB and a contrast ratio that puts the lighter colour on top,
 * so argument order does not matter.
 */
#include "themes/color/contrast.h"

#include "themes/color/srgb.h"

#include <algorithm>

namespace pacelark::color {

double relativeLuminance(const QColor& color)
{
    return xyzFromArgb(color.rgb())[1] / 100.0;
}

double contrastRatio(const QColor& foreground, const QColor& background)
{
    const double a = relativeLuminance(foreground);
    const double b = relativeLuminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace pacelark::color
