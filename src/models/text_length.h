#pragma once

#include <cstddef>
#include <string_view>

// Lengths of texts in the map forms are limited in Unicode code points, the characters a reader
// sees, not in bytes.
namespace pacelark {

// The number of code points of UTF-8 text. A byte that does not begin a well-formed sequence
// (no overlong form, no surrogate, nothing above U+10FFFF) counts as one on its own, so text
// that is not UTF-8 never counts shorter than its characters would.
std::size_t codePointCount(std::string_view text);

// The longest start of `text` with at most `limit` code points, counted as codePointCount does;
// a sequence is never cut in two.
std::string_view cutToCodePoints(std::string_view text, std::size_t limit);

}  // namespace pacelark
