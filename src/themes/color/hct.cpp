#include "themes/color/hct.h"

#include "themes/color/cam16.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pacelark::color {
namespace {

// Slack for rounding noise at the gamut's faces: a colour of the gamut itself, taken to HCT
// and back, must still count as inside.
constexpr double kGamutSlack = 1e-5;
// Lightness J is searched in this range; sRGB white has J = 100 and saturated colours of a
// given tone can need somewhat more.
constexpr double kMaxJ = 150.0;
// Accepted relative error of luminance in the lightness search.
constexpr double kLuminanceTolerance = 1e-7;
// Chroma below this is shown as grey; CAM16 gives greys a chroma of a few tenths at most.
constexpr double kGreyChroma = 1e-3;

bool insideGamut(const LinearRgb& rgb)
{
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double c) { return c >= -kGamutSlack && c <= 1.0 + kGamutSlack; });
}

// The linear sRGB components of hue and chroma at the lightness J that gives luminance `y`,
// or nothing where no lightness gives it. Luminance grows with J at fixed hue and chroma, so a
// bisection finds it.
std::optional<LinearRgb> colourAtLuminance(double hue, double chroma, double y)
{
    double low = 0.0;
    double high = kMaxJ;
    Xyz xyz{};
    for (int i = 0; i < 60; ++i) {
        const double j = (low + high) / 2.0;
        xyz = Cam16{hue, chroma, j}.toXyz();
        if (std::abs(xyz[1] - y) <= kLuminanceTolerance * y) {
            return linearRgbFromXyz(xyz);
        }
        (xyz[1] < y ? low : high) = j;
    }
    return std::nullopt;
}

std::optional<LinearRgb> inGamutColour(double hue, double chroma, double y)
{
    const auto rgb = colourAtLuminance(hue, chroma, y);
    if (rgb && insideGamut(*rgb)) {
        return rgb;
    }
    return std::nullopt;
}

}  // namespace

Hct Hct::fromArgb(Argb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return {cam.hue, cam.chroma, lstarFromArgb(argb)};
}

Argb Hct::toArgb() const
{
    return solveToArgb(hue, chroma, tone);
}

Argb solveToArgb(double hue, double chroma, double tone)
{
    const double t = std::clamp(tone, 0.0, 100.0);
    if (chroma < kGreyChroma || t <= 0.0 || t >= 100.0) {
        return greyFromLstar(t);
    }
    const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
    const double y = yFromLstar(t);
    if (const auto rgb = inGamutColour(h, chroma, y)) {
        return argbFromLinearRgb(*rgb);
    }
    // The gamut at one hue and tone is a chroma range starting at grey: bisect its edge.
    LinearRgb best{y / 100.0, y / 100.0, y / 100.0};
    double low = 0.0;
    double high = chroma;
    while (high - low > 0.01) {
        const double mid = (low + high) / 2.0;
        if (const auto rgb = inGamutColour(h, mid, y)) {
            best = *rgb;
            low = mid;
        } else {
            high = mid;
        }
    }
    return argbFromLinearRgb(best);
}

}  // namespace pacelark::color
