// A venue's branding: its document's round trip, every bad logo refused with a plain reason,
// judged by its content and never by a name, and text colours that read on any background.
#include "services/branding/branding_model.h"
#include "themes/branding_colors.h"
#include "themes/color/contrast.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace pacelark;

namespace {

// Encodes in memory, so the tests need no image files; a quality of -1 leaves the choice to Qt's
// default.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    // The buffer writes into this array through a pointer, so the array is declared first and
    // outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor("#204080"));
    return image;
}

// The raw string needs its own delimiter because url(#g) followed by a quote would end a plain
// one. Its fill points to a gradient inside the same document, which has to stay accepted while
// references to the outside are refused.
const QByteArray kSvg = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="80"><defs><linearGradient id="g"><stop offset="0" stop-color="#f00"/></linearGradient></defs><rect width="200" height="80" fill="url(#g)"/></svg>)~";

// Flattens the result to one string, so a logo that is wrongly let through shows up as "accepted"
// against the expected reason instead of throwing from std::get.
std::string refusal(const QByteArray& bytes)
{
    const auto checked = checkLogo(bytes);
    return std::holds_alternative<std::string>(checked) ? std::get<std::string>(checked) : std::string("accepted");
}

}  // namespace

TEST(Logo, PngJpegAndSvgAreToldByTheirContent)
{
    const auto png = checkLogo(encoded(picture(320, 120), "PNG"));
    // Has to be an ASSERT: std::get below throws when the variant holds a refusal instead of a
    // logo.
    ASSERT_TRUE(std::holds_alternative<CheckedLogo>(png));
    EXPECT_EQ(std::get<CheckedLogo>(png).type, LogoType::png);
    EXPECT_EQ(std::get<CheckedLogo>(png).size, QSize(320, 120));
    const auto jpeg = checkLogo(encoded(picture(64, 64), "JPEG", 80));
    ASSERT_TRUE(std::holds_alternative<CheckedLogo>(jpeg));
    EXPECT_EQ(std::get<CheckedLogo>(jpeg).type, LogoType::jpeg);
    const auto svg = checkLogo(kSvg);
    ASSERT_TRUE(std::holds_alternative<CheckedLogo>(svg)) << refusal(kSvg);
    EXPECT_EQ(std::get<CheckedLogo>(svg).type, LogoType::svg);
    // A vector image has no pixels to count, so the expected size is the width and height written
    // on the root element.
    EXPECT_EQ(std::get<CheckedLogo>(svg).size, QSize(200, 80));
}

TEST(Logo, EveryBadLogoIsRefusedWithAPlainReason)
{
    QByteArray huge = encoded(picture(64, 64), "PNG");
    // A complete PNG with kMaxLogoBytes zeros after it is over the limit by the PNG's own length,
    // however small that encodes. Its start is still a valid PNG, so the size alone earns the
    // expected reason.
    huge.append(QByteArray(kMaxLogoBytes, '\0'));
    QByteArray truncated = encoded(picture(300, 300), "PNG");
    // The first half still begins with the PNG signature, so the type is recognised and the
    // failure comes from decoding. That is why its reason differs from the one for plain text.
    truncated.truncate(truncated.size() / 2);
    // Reasons are compared word for word, as the user would read them. Limits are tried just past
    // the edge or on one side alone: 4097 × 10 is few pixels in total, yet is refused for its
    // width. For a link outside the SVG the reason quotes the address, while for style content it
    // does not.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "The logo file is empty."},
        {"too many bytes", huge, "The logo is larger than 256 KB; save it smaller."},
        {"too many pixels", encoded(picture(4097, 10), "PNG"), "The logo is larger than 4096 × 4096 pixels."},
        {"an SVG too large", R"(<svg xmlns="http://www.w3.org/2000/svg" width="5000" height="10"/>)",
         "The logo is larger than 4096 × 4096 pixels."},
        {"a text file called logo.png", "just some words, not an image", "The logo is not a PNG, JPEG or SVG image."},
        {"a GIF", "GIF89a\x01\x00\x01\x00", "The logo is not a PNG, JPEG or SVG image."},
        {"a PNG cut short", truncated, "The logo cannot be read as an image."},
        {"other XML", R"(<?xml version="1.0"?><html><body/></html>)", "The logo is not a PNG, JPEG or SVG image."},
        {"an SVG with an external image",
         R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10"><image xlink:href="http://example.com/x.png" width="10" height="10"/></svg>)",
         "The SVG logo refers to a file or address outside it (http://example.com/x.png); it is refused."},
        {"an SVG with a file reference",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><use href="file:///etc/passwd#x"/></svg>)",
         "The SVG logo refers to a file or address outside it (file:///etc/passwd#x); it is refused."},
        {"an SVG whose style loads", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><style>@import url(http://example.com/a.css);</style></svg>)",
         "The SVG logo's style refers to something outside it; it is refused."},
        {"an SVG fill from elsewhere", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="5" height="5" fill="url(http://example.com/p.svg#g)"/></svg>)~",
         "The SVG logo's style refers to something outside it; it is refused."},
        {"an SVG with entities", R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY x SYSTEM "file:///etc/passwd">]><svg xmlns="http://www.w3.org/2000/svg">&x;</svg>)",
         "The SVG logo declares entities or a document type; it is refused."},
        {"an SVG with a script", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><script>alert(1)</script></svg>)",
         "The SVG logo holds a script or foreign content; it is refused."},
        {"a broken SVG", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect></svg>)",
         "The SVG logo is not well-formed XML."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.bytes), c.reason) << c.what;
}

TEST(BrandingDocument, RoundTripsAndRefusesWhatItCannotShow)
{
    // Members that are not set are left out of the map rather than written as null.
    EXPECT_EQ(Branding{}.toMap().dump(), "{}") << "no branding, an empty document";
    Branding branding;
    branding.background = QColor("#102030");
    branding.accent = QColor("#ffcc00");
    // withLogo returns either the branding with its logo or a refusal; std::get throws on the
    // latter, which fails the test here. The colours set above have to survive the call, as the
    // map below shows.
    branding = std::get<Branding>(withLogo(branding, kSvg));
    const auto map = branding.toMap();
    EXPECT_EQ(map.at("background"), "#102030");
    // Colours are written in upper case, whatever case they were given in: #ffcc00 comes out as
    // #FFCC00.
    EXPECT_EQ(map.at("accent"), "#FFCC00");
    EXPECT_EQ(map.at("logo_type"), "svg");
    const auto read = Branding::fromMap(map);
    // The streamed message is evaluated only when the assertion fails, which is exactly when the
    // variant holds the string, so this std::get cannot throw.
    ASSERT_TRUE(std::holds_alternative<Branding>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<Branding>(read), branding);

    // Returns the refusal of a document, or "accepted" if it reads, so that a missing check fails
    // with a clear mismatch.
    const auto problem = [](nlohmann::ordered_json m) {
        const auto r = Branding::fromMap(m);
        return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string("accepted");
    };
    // Each case below starts again from the good map and spoils one member, so the reason can come
    // from that member alone.
    auto bad = map;
    bad["background"] = "red";
    EXPECT_EQ(problem(bad), "The branding's background colour is not of the form #RRGGBB.");
    bad = map;
    // The logo's bytes are still the SVG, so the declared type is compared with what the content
    // turns out to be.
    bad["logo_type"] = "png";
    EXPECT_EQ(problem(bad), "The branding's logo is not the kind of image it says.");
    bad = map;
    bad["logo"] = "not base64!";
    EXPECT_EQ(problem(bad), "The branding's logo is not an image.");
    bad = map;
    // This is valid base64 of a well-formed SVG, so it gets past decoding and is refused for its
    // outside link, in the same words checkLogo uses.
    bad["logo"] = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><image href=\"http://x/y.png\"/></svg>").toBase64().toStdString();
    EXPECT_EQ(problem(bad), "The SVG logo refers to a file or address outside it (http://x/y.png); it is refused.")
        << "a peer's logo is checked as a chosen one";
    bad = map;
    // The letters are valid base64: 400,000 characters decode to 300,000 bytes, above the 256 KB
    // (262,144 bytes) a logo may have.
    bad["logo"] = std::string(400'000, 'A');
    EXPECT_EQ(problem(bad), "The branding's logo is too large or not an image.");
}

// Text reads on any background at 4.5:1 or more; an accent too close to the background gives
// way to the text colour.
TEST(BrandingColours, TextAlwaysReadsAndTheAccentStandsOut)
{
    // Steps of 17 and 51 both land exactly on 255, so black, white and the pure colours are
    // included: 16 × 16 × 6 = 1536 backgrounds.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 51) {
                const QColor background(r, g, b);
                // A middle grey accent is the hard case: it stands out on black and on white but
                // nearly vanishes on backgrounds close to itself, such as (119, 119, 102), where
                // it has to be replaced.
                const BrandingColors colours = brandingColors(background, QColor("#777777"));
                EXPECT_GE(color::contrastRatio(colours.text, background), 4.5) << background.name().toStdString();
                // The accent is held to a lower ratio than the text, 3 rather than 4.5.
                EXPECT_GE(color::contrastRatio(colours.accent, background), 3.0) << background.name().toStdString();
            }
        }
    }
    // The two fixed cases show both outcomes. Yellow on black has a ratio near 14 and is kept
    // unchanged; on an almost equal yellow it is about 1.03, so the accent becomes the text
    // colour, black there.
    EXPECT_EQ(brandingColors(QColor("#000000"), QColor("#FFCC00")).accent, QColor("#FFCC00"));
    EXPECT_EQ(brandingColors(QColor("#FFD000"), QColor("#FFCC00")).accent, QColor(Qt::black));
}
