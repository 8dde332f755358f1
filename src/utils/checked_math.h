#pragma once

#include <cstdint>
#include <limits>

namespace pacelark {

// Signed 64-bit arithmetic that reports overflow instead of wrapping: checkedAdd, checkedSub
// and checkedMul store the exact result in `out` and return true, or return false (leaving
// `out` as it was) when the result does not fit. GCC and Clang compute it with their overflow
// built-ins; other compilers use the portable range checks, which give the same answers.

namespace portable {

inline constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

inline bool checkedAdd(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    if ((b > 0 && a > kMax - b) || (b < 0 && a < kMin - b))
        return false;
    out = a + b;
    return true;
}

inline bool checkedSub(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    if ((b < 0 && a > kMax + b) || (b > 0 && a < kMin + b))
        return false;
    out = a - b;
    return true;
}

inline bool checkedMul(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    // The bounds are compared through divisions that truncate toward zero and cannot overflow
    // themselves (no division by -1 of the minimum).
    bool overflows = false;
    if (a > 0 && b > 0)
        overflows = a > kMax / b;
    else if (a < 0 && b < 0)
        overflows = a < kMax / b;
    else if (a > 0 && b < 0)
        overflows = b < kMin / a;
    else if (a < 0 && b > 0)
        overflows = a < kMin / b;
    if (overflows)
        return false;
    out = a * b;
    return true;
}

}  // namespace portable

#if defined(__GNUC__) || defined(__clang__)
inline bool checkedAdd(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return false;
    out = result;
    return true;
}

inline bool checkedSub(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        return false;
    out = result;
    return true;
}

inline bool checkedMul(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return false;
    out = result;
    return true;
}
#else
inline bool checkedAdd(std::int64_t a, std::int64_t b, std::int64_t& out) { return portable::checkedAdd(a, b, out); }
inline bool checkedSub(std::int64_t a, std::int64_t b, std::int64_t& out) { return portable::checkedSub(a, b, out); }
inline bool checkedMul(std::int64_t a, std::int64_t b, std::int64_t& out) { return portable::checkedMul(a, b, out); }
#endif

}  // namespace pacelark
