#pragma once

#include "themes/color/srgb.h"

// HCT: CAM16 hue and chroma with CIE L* as the tone, so that tone alone decides contrast.
namespace pacelark::color {

// Hue (degrees, 0..360), chroma (CAM16, 0 for greys) and tone (L*, 0 black .. 100 white).
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromArgb(Argb argb);
    // The sRGB colour of this hue and tone with the chroma requested or, where the gamut ends
    // before it, the most chroma the gamut allows; see solveToArgb.
    Argb toArgb() const;
};

// The sRGB colour with the given hue and tone and the chroma closest to `chroma` that sRGB
// can show. Tone is kept exactly (up to 8-bit rounding) and hue too, except for greys; when
// the requested chroma lies outside the gamut, chroma is reduced until the colour fits.
// Out-of-range tones are clamped to 0..100 and hues wrapped into 0..360.
Argb solveToArgb(double hue, double chroma, double tone);

}  // namespace pacelark::color
