/*
 * Converts XYZ colours to hue, chroma and lightness J and back. The forward path adapts the cone
 * signals to the white, compresses them and combines them into opponent and achromatic terms;
 * toXyz undoes those steps in reverse order. Both directions share the factors in
 * ViewingConditions, so a round trip needs the same conditions on both sides.
 */
#include "themes/color/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pacelark::color {
namespace {

// CAT16: XYZ to the sharpened cone space in which adaptation and compression happen.
constexpr Matrix3 kXyzToCat16{{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}}};
constexpr Matrix3 kCat16ToXyz = kXyzToCat16.inverse();

constexpr double kDegrees = 180.0 / std::numbers::pi;

// Post-adaptation compression of one cone signal, odd-symmetric around zero.
double compressed(double signal, double fl)
{
    // A fractional power of a negative number is NaN, so the magnitude is compressed and copysign
    // restores the sign.
    const double p = std::pow(fl * std::abs(signal) / 100.0, 0.42);
    return std::copysign(400.0 * p / (p + 27.13), signal);
}

// Inverse of `compressed`. Responses at or beyond the asymptote of 400 map to the largest
// finite signal instead of dividing by zero.
double decompressed(double response, double fl)
{
    const double magnitude = std::min(std::abs(response), 399.999999);
    // Solves r = 400p / (p + 27.13) for p; a response of 200 gives p = 27.13.
    const double base = 27.13 * magnitude / (400.0 - magnitude);
    return std::copysign(100.0 / fl * std::pow(base, 1.0 / 0.42), response);
}

double eccentricity(double hueRadians)
{
    // Ranges from 0.7 to 1.2, as the cosine runs from -1 to 1.
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

// The (1.64 - 0.29^n)^0.73 term that scales t to chroma.
double chromaScale(const ViewingConditions& vc)
{
    return std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
}

}  // namespace

ViewingConditions makeViewingConditions(const Xyz& white, double adaptingLuminance,
                                        double backgroundLstar)
{
    constexpr double kSurroundF = 1.0;  // average surround: F = Nc = 1.0, c = 0.69
    ViewingConditions vc;
    vc.c = 0.69;
    vc.nc = kSurroundF;
    const double la = adaptingLuminance;
    const double d =
        std::clamp(kSurroundF * (1.0 - (1.0 / 3.6) * std::exp((-la - 42.0) / 92.0)), 0.0, 1.0);
    const Vec3 rgbW = kXyzToCat16 * white;
    for (int i = 0; i < 3; ++i) {
        // At d = 1 the factor brings each of the white's cone signals to its luminance, so white
        // comes out neutral; at d = 0 it is 1 and nothing is adapted.
        vc.rgbD[i] = d * (white[1] / rgbW[i]) + 1.0 - d;
    }
    const double k = 1.0 / (5.0 * la + 1.0);
    const double k4 = k * k * k * k;
    vc.fl = k4 * la + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * la);
    vc.n = yFromLstar(backgroundLstar) / white[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
        rgbA[i] = compressed(vc.rgbD[i] * rgbW[i], vc.fl);
    }
    // These weights must match p2 in fromXyz (40, 20 and 1 over 20), because that makes the
    // white's ratio to aw exactly 1 and its J 100.
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    return vc;
}

const ViewingConditions& srgbViewingConditions()
{
    // Built once, on the first call, and shared by later ones; the adapting luminance works out at
    // about 11.7 cd/m².
    static const ViewingConditions conditions = makeViewingConditions(
        whitePointD65(), 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0, 50.0);
    return conditions;
}

Cam16 Cam16::fromXyz(const Xyz& xyz, const ViewingConditions& vc)
{
    const Vec3 cone = kXyzToCat16 * xyz;
    Vec3 ra{};
    for (int i = 0; i < 3; ++i) {
        ra[i] = compressed(vc.rgbD[i] * cone[i], vc.fl);
    }
    const double a = (11.0 * ra[0] - 12.0 * ra[1] + ra[2]) / 11.0;
    const double b = (ra[0] + ra[1] - 2.0 * ra[2]) / 9.0;
    const double u = (20.0 * ra[0] + 20.0 * ra[1] + 21.0 * ra[2]) / 20.0;
    const double p2 = (40.0 * ra[0] + 20.0 * ra[1] + ra[2]) / 20.0;

    Cam16 out;
    const double hueRadians = std::atan2(b, a);
    // atan2 gives -180 to 180 degrees; adding 360 before fmod turns -90 into 270 and leaves 30 at
    // 30.
    out.hue = std::fmod(hueRadians * kDegrees + 360.0, 360.0);
    const double achromatic = p2 * vc.nbb;
    out.j = 100.0 * std::pow(std::max(achromatic, 0.0) / vc.aw, vc.c * vc.z);
    const double p1 = 50000.0 / 13.0 * eccentricity(hueRadians) * vc.nc * vc.nbb;
    // The 0.305 keeps the divisor above zero for black, whose responses are all zero, so t and
    // chroma become 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    out.chroma = std::pow(t, 0.9) * chromaScale(vc) * std::sqrt(out.j / 100.0);
    return out;
}

Cam16 Cam16::fromArgb(Argb argb)
{
    return fromXyz(xyzFromArgb(argb));
}

Xyz Cam16::toXyz(const ViewingConditions& vc) const
{
    // Black has J = 0 and would divide by zero here; an alpha of 0 makes a and b zero below.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / chromaScale(vc), 1.0 / 0.9);
    const double hueRadians = hue / kDegrees;
    const double achromatic = vc.aw * std::pow(j / 100.0, 1.0 / (vc.c * vc.z));
    const double p1 = 50000.0 / 13.0 * eccentricity(hueRadians) * vc.nc * vc.nbb;
    const double p2 = achromatic / vc.nbb;
    const double cosH = std::cos(hueRadians);
    const double sinH = std::sin(hueRadians);
    // Solves fromXyz's equation for t for the length of (a, b), with u rewritten as p2 - (11a +
    // 108b) / 23.
    const double gamma =
        23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * cosH + 108.0 * t * sinH);
    const double a = gamma * cosH;
    const double b = gamma * sinH;
    const Vec3 ra{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                  (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                  (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 cone{};
    for (int i = 0; i < 3; ++i) {
        cone[i] = decompressed(ra[i], vc.fl) / vc.rgbD[i];
    }
    return kCat16ToXyz * cone;
}

}  // namespace pacelark::color
