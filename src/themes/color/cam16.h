#pragma once

#include "themes/color/srgb.h"

// The CAM16 colour appearance model (Li et al., 2017): hue and chroma as a viewer perceives
// them under given viewing conditions.
namespace pacelark::color {

// Precomputed terms of CAM16 for one set of viewing conditions.
struct ViewingConditions {
    Vec3 rgbD{};         // per-channel chromatic adaptation factors
    double n = 0;        // background luminance relative to white
    double aw = 0;       // achromatic response of white
    double nbb = 0;      // background induction factor (equals Ncb)
    double c = 0;        // surround exponent
    double nc = 0;       // chromatic induction factor
    double fl = 0;       // luminance-level adaptation factor
    double z = 0;        // base exponent of lightness
};

// Conditions with an average surround and no discounting of the illuminant.
// `adaptingLuminance` in cd/m², `backgroundLstar` the L* of the surrounding field.
ViewingConditions makeViewingConditions(const Xyz& white, double adaptingLuminance,
                                        double backgroundLstar);

// A screen showing sRGB in an average room: D65 white, a mid-grey (L* 50) background and an
// adapting luminance of 200/π cd/m² times that grey's relative luminance.
const ViewingConditions& srgbViewingConditions();

// Hue (degrees, 0..360), chroma and lightness J of one colour under one set of conditions.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;

    static Cam16 fromXyz(const Xyz& xyz, const ViewingConditions& vc = srgbViewingConditions());
    static Cam16 fromArgb(Argb argb);
    // The XYZ that has this appearance; may lie outside any display's gamut.
    Xyz toXyz(const ViewingConditions& vc = srgbViewingConditions()) const;
};

}  // namespace pacelark::color
