#pragma once

#include "themes/color/matrix3.h"

#include <cstdint>

// The sRGB display space and CIE lightness: the fixed ends of every colour computation.
namespace pacelark::color {

// An opaque or translucent colour as 0xAARRGGBB, the layout QRgb uses too.
using Argb = std::uint32_t;

// CIE XYZ under the D65 white point, scaled so that white has Y = 100.
using Xyz = Vec3;

// sRGB components with the transfer curve removed, 0..1 inside the gamut.
using LinearRgb = Vec3;

Argb argbFromRgb(int red, int green, int blue);
int redOf(Argb argb);
int greenOf(Argb argb);
int blueOf(Argb argb);

// One 8-bit channel to its linear light (0..1) and back (rounded, clamped to 0..255).
double linearized(int channel);
int delinearized(double linear);

Xyz whitePointD65();
Xyz xyzFromLinearRgb(const LinearRgb& rgb);
LinearRgb linearRgbFromXyz(const Xyz& xyz);
Xyz xyzFromArgb(Argb argb);
// Opaque colour nearest to the linear components; outside values are clamped.
Argb argbFromLinearRgb(const LinearRgb& rgb);

// CIE L* (0..100), the "tone" of a colour, from relative luminance Y (0..100) and back.
double lstarFromY(double y);
double yFromLstar(double lstar);
double lstarFromArgb(Argb argb);
// The neutral grey of the given L*.
Argb greyFromLstar(double lstar);

}  // namespace pacelark::color
