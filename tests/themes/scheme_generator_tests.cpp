// Scheme generation: role tones, the variants' palettes, and surface / on-colour tinting.
#include "themes/color/hct.h"
#include "themes/color/scheme_generator.h"
#include "themes/theme_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pacelark::color {
namespace {

using testing::ThemeForm;

Hct hctOf(const QColor& color)
{
    return Hct::fromArgb(color.rgb());
}

int channelDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(SchemeGenerator, EveryRoleIsAnOpaqueColour)
{
    auto forms = testing::productThemeForms();
    forms.push_back({"invalid key", {QColor(), SchemeVariant::Fidelity, SurfaceMode::Level, 4,
                                     true}, false});
    for (const ThemeForm& form : forms) {
        const ColorScheme scheme = generateScheme(form.options, form.dark);
        EXPECT_EQ(scheme.dark, form.dark);
        for (const ColorRole& role : colorRoles()) {
            const QColor& color = scheme.*role.member;
            EXPECT_TRUE(color.isValid() && color.alpha() == 255) << form.name << " " << role.name;
        }
    }
}

TEST(SchemeGenerator, PrimaryIsTone40InLightAnd80InDark)
{
    for (const ThemeForm& form : testing::productThemeForms()) {
        const ColorScheme scheme = generateScheme(form.options, form.dark);
        EXPECT_NEAR(hctOf(scheme.primary).tone, form.dark ? 80.0 : 40.0, 1.0) << form.name;
        EXPECT_NEAR(hctOf(scheme.inversePrimary).tone, form.dark ? 40.0 : 80.0, 1.0) << form.name;
        EXPECT_EQ(scheme.surfaceTint, scheme.primary) << form.name;
    }
}

TEST(SchemeGenerator, PrimaryContainerReadsAsTheThemesColour)
{
    struct HueRange {
        const char* prefix;
        double low;
        double high;
    };
    // CAM16 hue bands: reds around 10..45°, yellows 75..115°, greens 120..175°.
    const HueRange ranges[] = {{"default", 120, 175}, {"warning", 75, 115}, {"overtime", 10, 45}};
    for (const ThemeForm& form : testing::productThemeForms()) {
        const auto range = std::find_if(std::begin(ranges), std::end(ranges), [&](const auto& r) {
            return form.name.starts_with(r.prefix);
        });
        ASSERT_NE(range, std::end(ranges)) << form.name;
        const Hct container = hctOf(generateScheme(form.options, form.dark).primaryContainer);
        EXPECT_GE(container.hue, range->low) << form.name;
        EXPECT_LE(container.hue, range->high) << form.name;
        EXPECT_GT(container.chroma, 20.0) << form.name;
    }
}

TEST(SchemeGenerator, FidelityContainerIsTheKeyWhereItsToneReads)
{
    const QColor warning(0xFF, 0xD7, 0x40);  // tone 87: dark text reads on it as it is
    for (bool dark : {false, true}) {
        const ColorScheme scheme =
            generateScheme({warning, SchemeVariant::Fidelity, SurfaceMode::Level, 0, false}, dark);
        EXPECT_LE(channelDistance(scheme.primaryContainer, warning), 2) << dark;
        EXPECT_LT(hctOf(scheme.onPrimaryContainer).tone, 20.0) << dark;
    }
    // Tone 55: too close to mid grey, so lifted for light forms and lowered for dark ones, in
    // the key's hue.
    const QColor overtime(0xFF, 0x26, 0x00);
    const Hct key = hctOf(overtime);
    const SchemeOptions options{overtime, SchemeVariant::Fidelity, SurfaceMode::Level, 0, false};
    const Hct light = hctOf(generateScheme(options, false).primaryContainer);
    const Hct dark = hctOf(generateScheme(options, true).primaryContainer);
    EXPECT_NEAR(light.tone, 60.0, 1.0);
    EXPECT_NEAR(dark.tone, 45.0, 1.0);
    EXPECT_LT(hueDistance(light.hue, key.hue), 3.0);
    EXPECT_LT(hueDistance(dark.hue, key.hue), 3.0);
}

TEST(SchemeGenerator, FidelityPrimaryKeepsTheKeysChroma)
{
    const QColor key(0x27, 0x6A, 0x49);  // tone 40 already: the light primary is the key itself
    const ColorScheme scheme =
        generateScheme({key, SchemeVariant::Fidelity, SurfaceMode::Level, 0, false}, false);
    EXPECT_LE(channelDistance(scheme.primary, key), 2);
}

TEST(SchemeGenerator, SoftVariantIsMuted)
{
    // Tone 40 holds far more chroma than these caps at every hue, so the caps show as they are.
    const QColor vivid(0xFF, 0x00, 0x00);
    const ColorScheme scheme =
        generateScheme({vivid, SchemeVariant::Soft, SurfaceMode::Level, 0, false}, false);
    const double primary = hctOf(scheme.primary).chroma;
    EXPECT_NEAR(primary, 30.0, 1.0);
    EXPECT_LT(hctOf(scheme.secondary).chroma, primary - 10.0);
    EXPECT_LT(hctOf(scheme.tertiary).chroma, primary - 10.0);
    EXPECT_LT(hctOf(scheme.surfaceContainerHighest).chroma, 4.0);
    EXPECT_LT(hueDistance(hctOf(scheme.primary).hue, hctOf(vivid).hue), 3.0);
    // A key that is already muted is not made more colourful.
    const QColor muted(0x70, 0x78, 0x74);
    const ColorScheme mutedScheme =
        generateScheme({muted, SchemeVariant::Soft, SurfaceMode::Level, 0, false}, false);
    EXPECT_LE(hctOf(mutedScheme.primary).chroma, hctOf(muted).chroma + 1.0);
}

}  // namespace
}  // namespace pacelark::color
