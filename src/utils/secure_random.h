#pragma once

#include <cstddef>

namespace pacelark {

// Fills `size` bytes at `out` from the operating system's cryptographically secure random
// source; blocks only until that source is seeded. Throws std::system_error when it fails.
// The one place that knows which call each platform offers.
void fillSecureRandom(unsigned char* out, std::size_t size);

}  // namespace pacelark
