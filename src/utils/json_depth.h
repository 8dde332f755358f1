#pragma once

#include <string_view>

namespace pacelark {

// No document or stored record of the product nests arrays and objects this deep. Deeper JSON
// is refused before it is parsed, so that nothing that walks a value level by level (key
// sorting, copies, comparisons, decoders) can run out of stack on outside data.
inline constexpr int kMaxJsonDepth = 64;

// Whether JSON text nests arrays and objects deeper than `limit`. Brackets inside strings do
// not count; the text need not be valid JSON. Linear, without recursion.
bool nestsDeeperThan(std::string_view jsonText, int limit = kMaxJsonDepth);

}  // namespace pacelark
