#include "themes/color/srgb.h"

#include <algorithm>
#include <cmath>

namespace pacelark::color {
namespace {

// The sRGB primaries under D65 as IEC 61966-2-1 publishes them; the luminance row is the one
// WCAG uses too, and sums to exactly 1 so that white has Y = 100.
constexpr Matrix3 kSrgbToXyz{{{
    {0.4124, 0.3576, 0.1805},
    {0.2126, 0.7152, 0.0722},
    {0.0193, 0.1192, 0.9505},
}}};
constexpr Matrix3 kXyzToSrgb = kSrgbToXyz.inverse();

// CIE constants of the L* curve: the linear segment near black joins the cube root at epsilon.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

int clampChannel(double value)
{
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

}  // namespace

Argb argbFromRgb(int red, int green, int blue)
{
    return 0xFF000000u | (static_cast<Argb>(red & 0xFF) << 16) |
           (static_cast<Argb>(green & 0xFF) << 8) | static_cast<Argb>(blue & 0xFF);
}

int redOf(Argb argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int greenOf(Argb argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int blueOf(Argb argb) { return static_cast<int>(argb & 0xFF); }

double linearized(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int delinearized(double linear)
{
    const double l = std::clamp(linear, 0.0, 1.0);
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    return clampChannel(c * 255.0);
}

Xyz whitePointD65()
{
    return xyzFromLinearRgb({1.0, 1.0, 1.0});
}

Xyz xyzFromLinearRgb(const LinearRgb& rgb)
{
    const Xyz xyz = kSrgbToXyz * rgb;
    return {xyz[0] * 100.0, xyz[1] * 100.0, xyz[2] * 100.0};
}

LinearRgb linearRgbFromXyz(const Xyz& xyz)
{
    return kXyzToSrgb * Xyz{xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0};
}

Xyz xyzFromArgb(Argb argb)
{
    return xyzFromLinearRgb(
        {linearized(redOf(argb)), linearized(greenOf(argb)), linearized(blueOf(argb))});
}

Argb argbFromLinearRgb(const LinearRgb& rgb)
{
    return argbFromRgb(delinearized(rgb[0]), delinearized(rgb[1]), delinearized(rgb[2]));
}

double lstarFromY(double y)
{
    const double t = y / 100.0;
    const double f = t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

double yFromLstar(double lstar)
{
    const double f = (lstar + 16.0) / 116.0;
    const double t = lstar > 8.0 ? f * f * f : lstar / kKappa;
    return t * 100.0;
}

double lstarFromArgb(Argb argb)
{
    return lstarFromY(xyzFromArgb(argb)[1]);
}

Argb greyFromLstar(double lstar)
{
    const int c = delinearized(yFromLstar(lstar) / 100.0);
    return argbFromRgb(c, c, c);
}

}  // namespace pacelark::color
