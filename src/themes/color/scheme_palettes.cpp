#include "themes/color/scheme_palettes.h"

#include <algorithm>

namespace pacelark::color {
namespace {

// The common Material error red, whatever the key.
TonalPalette errorPalette()
{
    return TonalPalette{25.0, 84.0};
}

// Soft: every palette takes the key's hue at a capped chroma, never more than the key has, so
// a grey key stays grey. Primary is capped at 30 (clearly coloured, nowhere loud), secondary
// at 12 and the tertiary accent (60° round the hue circle) at 16, both quieter than primary;
// the neutrals at 2 and 5 are just off grey, enough to relate the surfaces to the key.
SchemePalettes softPalettes(const Hct& key)
{
    const auto capped = [&key](double limit) { return std::min(key.chroma, limit); };
    return {
        TonalPalette{key.hue, capped(30.0)},
        TonalPalette{key.hue, capped(12.0)},
        TonalPalette{key.hue + 60.0, capped(16.0)},
        errorPalette(),
        TonalPalette{key.hue, capped(2.0)},
        TonalPalette{key.hue, capped(5.0)},
    };
}

// Fidelity: primary keeps the key's full chroma. Secondary keeps the hue at a reduced chroma
// (32 less, but at least half the key's), and tertiary takes that chroma on the analogous hue
// 30° further on, so warm keys keep warm accents. Neutrals carry an eighth of the key's chroma
// (the neutral variant 4 more), so surfaces visibly belong to a strong key.
SchemePalettes fidelityPalettes(const Hct& key)
{
    const double accentChroma = std::max(key.chroma - 32.0, key.chroma / 2.0);
    return {
        TonalPalette{key.hue, key.chroma},
        TonalPalette{key.hue, accentChroma},
        TonalPalette{key.hue + 30.0, accentChroma},
        errorPalette(),
        TonalPalette{key.hue, key.chroma / 8.0},
        TonalPalette{key.hue, key.chroma / 8.0 + 4.0},
    };
}

}  // namespace

SchemePalettes makePalettes(const Hct& key, SchemeVariant variant)
{
    return variant == SchemeVariant::Fidelity ? fidelityPalettes(key) : softPalettes(key);
}

}  // namespace pacelark::color
