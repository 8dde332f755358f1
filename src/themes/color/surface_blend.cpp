#include "themes/color/surface_blend.h"

#include "themes/color/contrast.h"
#include "themes/color/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pacelark::color {
namespace {

using Role = QColor ColorScheme::*;
using S = ColorScheme;

constexpr std::array<Role, 9> kSurfaceRoles{
    &S::surface,
    &S::surfaceVariant,
    &S::surfaceContainerLowest,
    &S::surfaceContainerLow,
    &S::surfaceContainer,
    &S::surfaceContainerHigh,
    &S::surfaceContainerHighest,
    &S::surfaceDim,
    &S::surfaceBright,
};

// An "on" colour, the colour it is tinted toward, and the backgrounds it must stay readable on
// (unused slots are null).
struct OnColorRule {
    Role on;
    Role toward;
    std::array<Role, 3> drawnOn;
};

constexpr std::array kOnColorRules{
    OnColorRule{&S::onPrimary, &S::primary, {&S::primary}},
    OnColorRule{&S::onPrimaryContainer, &S::primary, {&S::primaryContainer}},
    OnColorRule{&S::onSecondary, &S::secondary, {&S::secondary}},
    OnColorRule{&S::onSecondaryContainer, &S::secondary, {&S::secondaryContainer}},
    OnColorRule{&S::onTertiary, &S::tertiary, {&S::tertiary}},
    OnColorRule{&S::onTertiaryContainer, &S::tertiary, {&S::tertiaryContainer}},
    OnColorRule{&S::onError, &S::error, {&S::error}},
    OnColorRule{&S::onErrorContainer, &S::error, {&S::errorContainer}},
    OnColorRule{&S::onBackground, &S::surfaceTint, {&S::background}},
    OnColorRule{&S::onSurface,
                &S::surfaceTint,
                {&S::surface, &S::surfaceContainerLowest, &S::surfaceContainerHighest}},
    OnColorRule{&S::onSurfaceVariant,
                &S::surfaceTint,
                {&S::surface, &S::surfaceVariant, &S::surfaceContainerHighest}},
    OnColorRule{&S::inverseOnSurface, &S::inversePrimary, {&S::inverseSurface}},
};

constexpr double kReadableContrast = 4.5;

// `from` at its own tone, with its hue and chroma moved toward those of `to` by `amount`
// (0..1). The mix runs on the hue/chroma plane, so a grey simply gains the tint's hue. Keeping
// the tone keeps the luminance, and with it every contrast the colour had.
QColor tinted(const QColor& from, const QColor& to, double amount)
{
    if (amount <= 0.0) {
        return from;
    }
    constexpr double kRadians = std::numbers::pi / 180.0;
    const Hct base = Hct::fromArgb(from.rgb());
    const Hct tint = Hct::fromArgb(to.rgb());
    const auto mix = [amount](double x, double y) { return x + (y - x) * amount; };
    const double a = mix(base.chroma * std::cos(base.hue * kRadians),
                         tint.chroma * std::cos(tint.hue * kRadians));
    const double b = mix(base.chroma * std::sin(base.hue * kRadians),
                         tint.chroma * std::sin(tint.hue * kRadians));
    return QColor::fromRgb(solveToArgb(std::atan2(b, a) / kRadians, std::hypot(a, b), base.tone));
}

double worstContrast(const ColorScheme& scheme, const QColor& color, const OnColorRule& rule)
{
    double worst = 21.0;
    for (Role background : rule.drawnOn) {
        if (background != nullptr) {
            worst = std::min(worst, contrastRatio(color, scheme.*background));
        }
    }
    return worst;
}

void blendOnColor(ColorScheme& scheme, const OnColorRule& rule, double amount)
{
    const QColor original = scheme.*rule.on;
    const double floor = std::min(kReadableContrast, worstContrast(scheme, original, rule));
    // The tint keeps the tone, but rounding to 8-bit channels can still cost a hair of
    // contrast; halve the tint until it costs none, or leave the colour as it was.
    for (double share = amount; share >= 1.0 / 256.0; share /= 2.0) {
        const QColor candidate = tinted(original, scheme.*rule.toward, share);
        if (worstContrast(scheme, candidate, rule) >= floor) {
            scheme.*rule.on = candidate;
            return;
        }
    }
}

}  // namespace

void blendSurfaces(ColorScheme& scheme, SurfaceMode mode, int level)
{
    const double share = std::clamp(level, 0, 40) / 100.0;
    const bool highSurface = mode == SurfaceMode::HighSurfaceLowBackground;
    const double surfaceShare = highSurface ? 1.5 * share : share;
    const double backgroundShare = highSurface ? 0.5 * share : share;
    for (Role role : kSurfaceRoles) {
        scheme.*role = tinted(scheme.*role, scheme.surfaceTint, surfaceShare);
    }
    scheme.background = tinted(scheme.background, scheme.surfaceTint, backgroundShare);
}

void blendOnColors(ColorScheme& scheme, int level)
{
    const double share = std::clamp(level, 0, 40) / 200.0;
    if (share <= 0.0) {
        return;
    }
    for (const OnColorRule& rule : kOnColorRules) {
        blendOnColor(scheme, rule, share);
    }
}

}  // namespace pacelark::color
