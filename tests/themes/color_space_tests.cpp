// Tone (L*), CAM16 and WCAG contrast against published reference values.
#include "themes/color/cam16.h"
#include "themes/color/contrast.h"
#include "themes/color/hct.h"

#include <gtest/gtest.h>

namespace pacelark::color {
namespace {

// An sRGB colour, alpha in the top byte, and the L* expected for it.
struct ToneCase {
    Argb argb;
    double lstar;
};

TEST(ColorSpace, ToneMatchesCieLightness)
{
    // CIE L* of sRGB colours (D65).
    const ToneCase cases[] = {
        {0xFFFFFFFF, 100.0}, {0xFF000000, 0.0},   {0xFF808080, 53.59}, {0xFF777777, 50.03},
        {0xFFFF0000, 53.24}, {0xFF00FF00, 87.73}, {0xFF0000FF, 32.30}, {0xFF010101, 0.27},
    };
    // The tolerance covers reference values rounded to two decimals. 0xFF010101 tests the straight
    // part of the curve near black: its luminance is 1/255/12.92, about 0.000304, and times 903.3
    // that is 0.27.
    for (const auto& c : cases) {
        EXPECT_NEAR(lstarFromArgb(c.argb), c.lstar, 0.02) << std::hex << c.argb;
    }
}

TEST(ColorSpace, LuminanceAndLightnessAreInverse)
{
    // Steps of 0.5 are exact in binary, so the loop does reach 100.0. The range crosses L* 8,
    // where the curve changes from a line to a cube root.
    for (double lstar = 0.0; lstar <= 100.0; lstar += 0.5) {
        EXPECT_NEAR(lstarFromY(yFromLstar(lstar)), lstar, 1e-9);
    }
}

TEST(ColorSpace, GreyOfToneHasThatTone)
{
    for (double lstar = 0.0; lstar <= 100.0; lstar += 5.0) {
        const Argb grey = greyFromLstar(lstar);
        EXPECT_EQ(redOf(grey), blueOf(grey));
        EXPECT_EQ(redOf(grey), greenOf(grey));
        // Channels are whole numbers, so a grey can only come near the tone asked for. From 0x77
        // to 0x80 the tone rises 3.56 in nine steps, about 0.4 each, which leaves a rounding error
        // near 0.2.
        EXPECT_NEAR(lstarFromArgb(grey), lstar, 0.5) << lstar;
    }
}

// Expected hue in degrees, chroma and lightness J of one colour.
struct Cam16Case {
    Argb argb;
    double hue;
    double chroma;
    double j;
};

TEST(ColorSpace, Cam16UnderSrgbConditionsMatchesReference)
{
    // Reference appearance of the sRGB primaries and white under the standard sRGB viewing
    // conditions (D65, L* 50 background, 200/π × 18.4 % cd/m², average surround).
    const Cam16Case cases[] = {
        {0xFFFF0000, 27.408, 113.357, 46.445},
        {0xFF00FF00, 142.139, 108.410, 79.332},
        {0xFF0000FF, 282.788, 87.230, 25.466},
        {0xFFFFFFFF, 209.492, 2.869, 100.0},
    };
    // White is not quite neutral here: the model adapts only partly to the white point, which
    // leaves a chroma of 2.869 and therefore a hue that can be compared.
    for (const auto& c : cases) {
        const Cam16 cam = Cam16::fromArgb(c.argb);
        EXPECT_NEAR(cam.hue, c.hue, 0.1) << std::hex << c.argb;
        EXPECT_NEAR(cam.chroma, c.chroma, 0.1) << std::hex << c.argb;
        EXPECT_NEAR(cam.j, c.j, 0.1) << std::hex << c.argb;
    }
}

TEST(ColorSpace, Cam16InverseRestoresXyz)
{
    // The trip stays in floating point and never rounds to 8-bit channels, hence the much tighter
    // tolerance than in the colour tests.
    for (Argb argb : {0xFF276A49u, 0xFFFFD740u, 0xFFFF2600u, 0xFF123456u, 0xFFFEDCBAu}) {
        const Xyz xyz = xyzFromArgb(argb);
        const Xyz back = Cam16::fromXyz(xyz).toXyz();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(back[i], xyz[i], 1e-6) << std::hex << argb;
        }
    }
}

TEST(Contrast, FollowsWcagRatio)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05): black and white give 1.05 / 0.05 = 21, and
    // two equal colours give 1.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-6);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // #767676 is the well-known lightest grey that passes 4.5:1 on white.
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // Swapping the arguments must not matter, since the lighter colour is always the numerator.
    EXPECT_DOUBLE_EQ(contrastRatio(QColor(0x27, 0x6A, 0x49), Qt::white),
                     contrastRatio(Qt::white, QColor(0x27, 0x6A, 0x49)));
}

}  // namespace
}  // namespace pacelark::color
