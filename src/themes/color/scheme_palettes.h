#pragma once

#include "themes/color/hct.h"
#include "themes/color/scheme_options.h"
#include "themes/color/tonal_palette.h"

namespace pacelark::color {

// The six tonal palettes a scheme takes its roles from.
struct SchemePalettes {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette error;
    TonalPalette neutral;
    TonalPalette neutralVariant;
};

SchemePalettes makePalettes(const Hct& key, SchemeVariant variant);

}  // namespace pacelark::color
