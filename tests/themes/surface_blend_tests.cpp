// Tinting by blend level: how much of the primary colour surfaces, background and "on"
// colours take, and that text never loses its readability to it.
#include "themes/color/contrast.h"
#include "themes/color/hct.h"
#include "themes/color/scheme_generator.h"
#include "themes/color/surface_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pacelark::color {
namespace {

// Distance of two colours on the CAM16 hue/chroma plane, ignoring tone.
double tintDistance(const QColor& first, const QColor& second)
{
    constexpr double kRadians = std::numbers::pi / 180.0;
    const Hct x = Hct::fromArgb(first.rgb());
    const Hct y = Hct::fromArgb(second.rgb());
    const auto redGreen = [](const Hct& c) { return c.chroma * std::cos(c.hue * kRadians); };
    const auto yellowBlue = [](const Hct& c) { return c.chroma * std::sin(c.hue * kRadians); };
    return std::hypot(redGreen(x) - redGreen(y), yellowBlue(x) - yellowBlue(y));
}

double toneOf(const QColor& color)
{
    return lstarFromArgb(color.rgb());
}

ColorScheme schemeAt(int level, SurfaceMode mode, bool blendOnColors = false, bool dark = false)
{
    return generateScheme(
        {QColor(0x27, 0x6A, 0x49), SchemeVariant::Soft, mode, level, blendOnColors}, dark);
}

bool sameColours(const ColorScheme& a, const ColorScheme& b)
{
    for (const ColorRole& role : colorRoles()) {
        if (a.*role.member != b.*role.member) {
            return false;
        }
    }
    return true;
}

TEST(SurfaceBlend, TintGrowsWithLevelAndKeepsTone)
{
    for (bool dark : {false, true}) {
        const ColorScheme untinted = schemeAt(0, SurfaceMode::Level, false, dark);
        double previous = 1000.0;
        for (int level : {0, 10, 20, 40}) {
            const ColorScheme scheme = schemeAt(level, SurfaceMode::Level, false, dark);
            const double distance = tintDistance(scheme.surface, scheme.primary);
            EXPECT_LT(distance, previous) << "level " << level << (dark ? " dark" : " light");
            previous = distance;
            for (auto role : {&ColorScheme::surface, &ColorScheme::surfaceContainerHighest,
                              &ColorScheme::background}) {
                EXPECT_NEAR(toneOf(scheme.*role), toneOf(untinted.*role), 0.5)
                    << "level " << level << (dark ? " dark" : " light");
            }
        }
    }
}

TEST(SurfaceBlend, HighSurfaceModeTintsSurfacesMoreThanTheBackground)
{
    const ColorScheme untinted = schemeAt(0, SurfaceMode::Level);
    const ColorScheme level = schemeAt(20, SurfaceMode::Level);
    EXPECT_EQ(level.surface, level.background);
    EXPECT_NE(level.surface, untinted.surface);

    const ColorScheme high = schemeAt(20, SurfaceMode::HighSurfaceLowBackground);
    const double backgroundShift = tintDistance(high.background, untinted.background);
    const double surfaceShift = tintDistance(high.surface, untinted.surface);
    EXPECT_GT(backgroundShift, 0.5);
    EXPECT_GT(surfaceShift, 2.0 * backgroundShift);
    EXPECT_GT(tintDistance(high.surfaceContainerHighest, untinted.surfaceContainerHighest), 0.5);
}

TEST(SurfaceBlend, LevelIsClampedToZeroToForty)
{
    EXPECT_TRUE(sameColours(schemeAt(100, SurfaceMode::Level, true),
                            schemeAt(40, SurfaceMode::Level, true)));
    EXPECT_TRUE(
        sameColours(schemeAt(-5, SurfaceMode::Level, true), schemeAt(0, SurfaceMode::Level)));
}

TEST(SurfaceBlend, OnColoursAreTintedOnlyWhenAsked)
{
    const ColorScheme plain = schemeAt(40, SurfaceMode::Level, false);
    const ColorScheme tinted = schemeAt(40, SurfaceMode::Level, true);
    EXPECT_LT(tintDistance(tinted.onSurface, tinted.surfaceTint),
              tintDistance(plain.onSurface, plain.surfaceTint) - 0.5);
    EXPECT_LT(tintDistance(tinted.onSurfaceVariant, tinted.surfaceTint),
              tintDistance(plain.onSurfaceVariant, plain.surfaceTint) - 0.5);
    EXPECT_EQ(plain.surface, tinted.surface);
    EXPECT_EQ(plain.primary, tinted.primary);
}

TEST(SurfaceBlend, OnColourTintNeverCostsReadability)
{
    struct Pair {
        QColor ColorScheme::*text;
        QColor ColorScheme::*background;
    };
    using S = ColorScheme;
    const Pair pairs[] = {{&S::onPrimary, &S::primary},
                          {&S::onPrimaryContainer, &S::primaryContainer},
                          {&S::onSecondaryContainer, &S::secondaryContainer},
                          {&S::onTertiaryContainer, &S::tertiaryContainer},
                          {&S::onErrorContainer, &S::errorContainer},
                          {&S::onSurface, &S::surface},
                          {&S::onSurfaceVariant, &S::surfaceVariant},
                          {&S::inverseOnSurface, &S::inverseSurface}};
    for (int hue = 0; hue < 360; hue += 30) {
        const QColor key = QColor::fromRgb(solveToArgb(hue, 90.0, 55.0));
        for (bool dark : {false, true}) {
            const SchemeOptions options{key, SchemeVariant::Fidelity, SurfaceMode::Level, 40,
                                        false};
            const ColorScheme before = generateScheme(options, dark);
            ColorScheme after = before;
            blendOnColors(after, 40);
            for (const Pair& p : pairs) {
                const double was = contrastRatio(before.*p.text, before.*p.background);
                EXPECT_GE(contrastRatio(after.*p.text, after.*p.background), std::min(was, 4.5))
                    << "hue " << hue << (dark ? " dark" : " light");
            }
        }
    }
}

}  // namespace
}  // namespace pacelark::color
