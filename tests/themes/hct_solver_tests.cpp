// HCT round trips, the solver's behaviour at the gamut's edge, and tonal palettes.
#include "themes/color/hct.h"
#include "themes/color/tonal_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pacelark::color {
namespace {

// The largest difference in red, green or blue; alpha is not compared.
int largestChannelDifference(Argb a, Argb b)
{
    return std::max({std::abs(redOf(a) - redOf(b)), std::abs(greenOf(a) - greenOf(b)),
                     std::abs(blueOf(a) - blueOf(b))});
}

// Measures the shorter way round the circle: 350 and 10 differ by 340, and 360 - 340 gives 20.
double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(HctSolver, RoundTripRestoresSrgbColours)
{
    const Argb named[] = {0xFF276A49, 0xFF7AB893, 0xFFFFD740, 0xFFFF2600, 0xFFFF0000,
                          0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF,
                          0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF010203, 0xFFFEFDFC};
    for (Argb argb : named) {
        // One step per channel is allowed for rounding back to 8 bits.
        EXPECT_LE(largestChannelDifference(Hct::fromArgb(argb).toArgb(), argb), 1)
            << std::hex << argb;
    }
    // Steps of 17 run from 0 to exactly 255, 16 values per channel and 4096 colours in all.
    // Failures are counted and checked once, so a broken solver gives one message and not
    // thousands.
    int failures = 0;
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 17) {
                const Argb argb = argbFromRgb(r, g, b);
                failures += largestChannelDifference(Hct::fromArgb(argb).toArgb(), argb) > 1;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(HctSolver, OutOfGamutRequestKeepsHueAndToneAndReachesTheGamutEdge)
{
    for (double hue = 0.0; hue < 360.0; hue += 15.0) {
        for (double tone = 10.0; tone <= 90.0; tone += 10.0) {
            // A chroma of 250 is far beyond sRGB, whose pure red has about 113, so the solver has
            // to give up chroma while holding hue and tone.
            const Argb argb = solveToArgb(hue, 250.0, tone);
            const Hct got = Hct::fromArgb(argb);
            // The tolerances leave room for rounding to 8-bit channels, which shifts both tone and
            // hue a little.
            EXPECT_NEAR(got.tone, tone, 0.6) << hue << " " << tone;
            EXPECT_LT(hueDistance(got.hue, hue), 2.0) << hue << " " << tone;
            // The most chroma the gamut allows puts some channel at its limit.
            const int low = std::min({redOf(argb), greenOf(argb), blueOf(argb)});
            const int high = std::max({redOf(argb), greenOf(argb), blueOf(argb)});
            EXPECT_TRUE(low <= 2 || high >= 253) << hue << " " << tone << std::hex << argb;
        }
    }
}

TEST(HctSolver, InGamutRequestKeepsChroma)
{
    // This moderate chroma fits in the gamut at tone 50, so it must come back nearly unchanged and
    // not be cut.
    const Argb argb = solveToArgb(150.0, 20.0, 50.0);
    const Hct got = Hct::fromArgb(argb);
    EXPECT_NEAR(got.chroma, 20.0, 0.6);
    EXPECT_NEAR(got.hue, 150.0, 1.5);
}

TEST(HctSolver, EdgeRequestsGiveGreysOrClampedTones)
{
    // Tones at or beyond 0 and 100 give pure black and white, whatever the hue and chroma.
    EXPECT_EQ(solveToArgb(40.0, 80.0, 0.0), 0xFF000000u);
    EXPECT_EQ(solveToArgb(40.0, 80.0, 100.0), 0xFFFFFFFFu);
    EXPECT_EQ(solveToArgb(40.0, 80.0, -20.0), 0xFF000000u);
    EXPECT_EQ(solveToArgb(40.0, 80.0, 140.0), 0xFFFFFFFFu);
    // With no chroma the hue has no effect, and the result must equal the plain grey of that tone.
    EXPECT_EQ(solveToArgb(40.0, 0.0, 50.0), greyFromLstar(50.0));
    // Hues wrap round: -320 + 360 and 400 - 360 are both 40.
    EXPECT_EQ(solveToArgb(-320.0, 30.0, 50.0), solveToArgb(40.0, 30.0, 50.0));
    EXPECT_EQ(solveToArgb(400.0, 30.0, 50.0), solveToArgb(40.0, 30.0, 50.0));
}

TEST(TonalPalette, TonesRiseMonotonicallyFromBlackToWhite)
{
    for (Argb key : {0xFF276A49u, 0xFFFFD740u, 0xFFFF2600u, 0xFF0000FFu}) {
        const TonalPalette palette = TonalPalette::fromArgb(key);
        EXPECT_EQ(palette.tone(0), 0xFF000000u);
        EXPECT_EQ(palette.tone(100), 0xFFFFFFFFu);
        // Below any L*, so that tone 0 passes the strict comparison too.
        double previous = -1.0;
        for (int tone = 0; tone <= 100; ++tone) {
            const double lstar = lstarFromArgb(palette.tone(tone));
            // Strictly greater, so two neighbouring tones may not fall on the same colour.
            EXPECT_GT(lstar, previous) << std::hex << key << std::dec << " tone " << tone;
            EXPECT_NEAR(lstar, tone, 0.8) << std::hex << key << std::dec << " tone " << tone;
            previous = lstar;
        }
    }
}

TEST(TonalPalette, KeepsTheKeysHueAcrossTones)
{
    const TonalPalette palette = TonalPalette::fromArgb(0xFF276A49);
    // Tones near black and white are left out, since so few 8-bit colours lie there that rounding
    // can swing the hue widely.
    for (int tone = 20; tone <= 90; tone += 10) {
        EXPECT_LT(hueDistance(Hct::fromArgb(palette.tone(tone)).hue, palette.hue()), 3.0)
            << tone;
    }
}

}  // namespace
}  // namespace pacelark::color
