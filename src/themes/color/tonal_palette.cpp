#include "themes/color/tonal_palette.h"

#include <algorithm>
#include <cmath>

namespace pacelark::color {

TonalPalette::TonalPalette(double hue, double chroma)
    : hue_(std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0))
    , chroma_(std::max(chroma, 0.0))
{
}

TonalPalette TonalPalette::fromArgb(Argb argb)
{
    const Hct hct = Hct::fromArgb(argb);
    return {hct.hue, hct.chroma};
}

Argb TonalPalette::tone(double tone) const
{
    return solveToArgb(hue_, chroma_, tone);
}

}  // namespace pacelark::color
