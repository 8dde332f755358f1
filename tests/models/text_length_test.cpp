// Text lengths in code points, on UTF-8 and on bytes that are not.
#include "models/text_length.h"

#include <gtest/gtest.h>

#include <string>

using pacelark::codePointCount;
using pacelark::cutToCodePoints;

namespace {

TEST(TextLengthTest, CountsCodePointsAndCutsBetweenThem)
{
    const struct {
        const char* what;
        std::string text;
        std::size_t count;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {"empty", "", 0, 3, ""},
        {"ascii", "abcd", 4, 2, "ab"},
        {"limit zero", "abcd", 4, 0, ""},
        {"limit beyond the text", "ab", 2, 10, "ab"},
        {"two bytes", "h\u00e9llo", 5, 2, "h\u00e9"},
        {"three bytes", "\u20ac\u20ac\u20ac", 3, 2, "\u20ac\u20ac"},
        {"four bytes", "a\U0001F600b", 3, 2, "a\U0001F600"},
        {"combining mark counts on its own", "e\u0301x", 3, 1, "e"},
        // Bytes that are not UTF-8: each byte outside a well-formed sequence counts as one.
        {"lone continuation bytes", "\x80\x80\x80", 3, 2, "\x80\x80"},
        {"bytes that never begin a sequence", "\xff\xfe", 2, 1, "\xff"},
        {"sequence cut short", "\xe2\x82", 2, 1, "\xe2"},
        {"sequence cut short before a character", "\xe2\x82x", 3, 2, "\xe2\x82"},
        {"overlong slash", "\xc0\xaf", 2, 1, "\xc0"},
        {"surrogate", "\xed\xa0\x80", 3, 1, "\xed"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", 4, 1, "\xf4"},
        {"valid after invalid", "\xff\u00e9", 2, 2, "\xff\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codePointCount(c.text), c.count) << c.what;
        EXPECT_EQ(cutToCodePoints(c.text, c.limit), c.cut) << c.what;
    }
}

}  // namespace
