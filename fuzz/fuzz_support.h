#pragma once

#include "utils/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pacelark::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A broken invariant is a finding: stop with a message so that libFuzzer keeps the input.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Runs a decoder on outside input. Rejection through the product's decode errors is the
// expected way to fail; any other exception escapes and is reported as a crash.
template <typename Decode>
void decodeOrReject(Decode&& decode)
{
    try {
        decode();
    } catch (const DecodeError&) {
    }
}

}  // namespace pacelark::fuzz
