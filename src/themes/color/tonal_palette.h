#pragma once

#include "themes/color/hct.h"

namespace pacelark::color {

// One hue at one chroma across all tones: the source of a colour role family (primary,
// neutral, ...), from which each role takes the tone it needs.
class TonalPalette {
public:
    // Hue in degrees, wrapped into 0..360; a negative chroma counts as 0.
    TonalPalette(double hue, double chroma);
    static TonalPalette fromArgb(Argb argb);

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }
    // The palette's colour at tone 0 (black) .. 100 (white); its chroma is reduced where
    // sRGB cannot show the palette's chroma at that tone.
    Argb tone(double tone) const;

private:
    double hue_;
    double chroma_;
};

}  // namespace pacelark::color
