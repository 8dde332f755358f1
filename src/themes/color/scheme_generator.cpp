#include "themes/color/scheme_generator.h"

#include "themes/color/scheme_palettes.h"
#include "themes/color/surface_blend.h"

#include <algorithm>
#include <array>

namespace pacelark::color {
namespace {

enum class Palette { Primary, Secondary, Tertiary, Error, Neutral, NeutralVariant };

// The palette and tone (light form, dark form) each role takes.
struct ToneRule {
    QColor ColorScheme::*role;
    Palette palette;
    double light;
    double dark;
};

using S = ColorScheme;
using P = Palette;
constexpr std::array kToneRules{
    ToneRule{&S::primary, P::Primary, 40, 80},
    ToneRule{&S::onPrimary, P::Primary, 100, 20},
    ToneRule{&S::primaryContainer, P::Primary, 90, 30},
    ToneRule{&S::onPrimaryContainer, P::Primary, 10, 90},
    ToneRule{&S::inversePrimary, P::Primary, 80, 40},
    ToneRule{&S::surfaceTint, P::Primary, 40, 80},
    ToneRule{&S::secondary, P::Secondary, 40, 80},
    ToneRule{&S::onSecondary, P::Secondary, 100, 20},
    ToneRule{&S::secondaryContainer, P::Secondary, 90, 30},
    ToneRule{&S::onSecondaryContainer, P::Secondary, 10, 90},
    ToneRule{&S::tertiary, P::Tertiary, 40, 80},
    ToneRule{&S::onTertiary, P::Tertiary, 100, 20},
    ToneRule{&S::tertiaryContainer, P::Tertiary, 90, 30},
    ToneRule{&S::onTertiaryContainer, P::Tertiary, 10, 90},
    ToneRule{&S::error, P::Error, 40, 80},
    ToneRule{&S::onError, P::Error, 100, 20},
    ToneRule{&S::errorContainer, P::Error, 90, 30},
    ToneRule{&S::onErrorContainer, P::Error, 10, 90},
    ToneRule{&S::background, P::Neutral, 98, 6},
    ToneRule{&S::onBackground, P::Neutral, 10, 90},
    ToneRule{&S::surface, P::Neutral, 98, 6},
    ToneRule{&S::onSurface, P::Neutral, 10, 90},
    ToneRule{&S::surfaceVariant, P::NeutralVariant, 90, 30},
    ToneRule{&S::onSurfaceVariant, P::NeutralVariant, 30, 80},
    ToneRule{&S::outline, P::NeutralVariant, 50, 60},
    ToneRule{&S::outlineVariant, P::NeutralVariant, 80, 30},
    ToneRule{&S::shadow, P::Neutral, 0, 0},
    ToneRule{&S::scrim, P::Neutral, 0, 0},
    ToneRule{&S::inverseSurface, P::Neutral, 20, 90},
    ToneRule{&S::inverseOnSurface, P::Neutral, 95, 20},
    ToneRule{&S::surfaceContainerLowest, P::Neutral, 100, 4},
    ToneRule{&S::surfaceContainerLow, P::Neutral, 96, 10},
    ToneRule{&S::surfaceContainer, P::Neutral, 94, 12},
    ToneRule{&S::surfaceContainerHigh, P::Neutral, 92, 17},
    ToneRule{&S::surfaceContainerHighest, P::Neutral, 90, 22},
    ToneRule{&S::surfaceDim, P::Neutral, 87, 6},
    ToneRule{&S::surfaceBright, P::Neutral, 98, 24},
};

const TonalPalette& paletteOf(const SchemePalettes& palettes, Palette which)
{
    switch (which) {
    case Palette::Primary: return palettes.primary;
    case Palette::Secondary: return palettes.secondary;
    case Palette::Tertiary: return palettes.tertiary;
    case Palette::Error: return palettes.error;
    case Palette::Neutral: return palettes.neutral;
    case Palette::NeutralVariant: break;
    }
    return palettes.neutralVariant;
}

ColorScheme mapTones(const SchemePalettes& palettes, bool dark)
{
    ColorScheme scheme;
    scheme.dark = dark;
    for (const ToneRule& rule : kToneRules) {
        const double tone = dark ? rule.dark : rule.light;
        scheme.*rule.role = QColor::fromRgb(paletteOf(palettes, rule.palette).tone(tone));
    }
    return scheme;
}

// Tones strictly between these are too near mid grey for either dark or light text to read
// comfortably on them.
constexpr double kMidBandLow = 45.0;
constexpr double kMidBandHigh = 60.0;

// The key's own tone, moved out of the mid band: up to its top in light forms, so that dark
// text reads on it, down to its bottom in dark forms, for light text.
double fidelityContainerTone(double keyTone, bool dark)
{
    if (keyTone > kMidBandLow && keyTone < kMidBandHigh) {
        return dark ? kMidBandLow : kMidBandHigh;
    }
    return keyTone;
}

// Text tone on a background tone outside the mid band: the usual 10 or 90 where that reaches
// 7:1, otherwise as far toward black or white as 7:1 needs (at most black or white itself).
double foregroundTone(double backgroundTone)
{
    constexpr double kRatio = 7.0;
    const double backgroundY = yFromLstar(backgroundTone);
    if (backgroundTone >= (kMidBandLow + kMidBandHigh) / 2.0) {
        const double darkY = (backgroundY + 5.0) / kRatio - 5.0;
        return std::clamp(lstarFromY(darkY) - 0.5, 0.0, 10.0);
    }
    const double lightY = kRatio * (backgroundY + 5.0) - 5.0;
    return std::clamp(lstarFromY(lightY) + 0.5, 90.0, 100.0);
}

void useKeyAsPrimaryContainer(ColorScheme& scheme, const TonalPalette& primary, double keyTone)
{
    const double containerTone = fidelityContainerTone(keyTone, scheme.dark);
    scheme.primaryContainer = QColor::fromRgb(primary.tone(containerTone));
    scheme.onPrimaryContainer = QColor::fromRgb(primary.tone(foregroundTone(containerTone)));
}

}  // namespace

ColorScheme generateScheme(const SchemeOptions& options, bool dark)
{
    const Argb keyArgb = options.key.isValid() ? options.key.rgb() : argbFromRgb(0, 0, 0);
    const Hct key = Hct::fromArgb(keyArgb);
    const SchemePalettes palettes = makePalettes(key, options.variant);
    ColorScheme scheme = mapTones(palettes, dark);
    if (options.variant == SchemeVariant::Fidelity) {
        useKeyAsPrimaryContainer(scheme, palettes.primary, key.tone);
    }
    const int level = std::clamp(options.blendLevel, 0, 40);
    blendSurfaces(scheme, options.surfaceMode, level);
    if (options.blendOnColors) {
        blendOnColors(scheme, level);
    }
    return scheme;
}

}  // namespace pacelark::color
