// Overflow-checked arithmetic: the portable range checks (what compilers without overflow
// built-ins use) give the built-ins' answers on every pair of edge values.
#include "utils/checked_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace pacelark {
namespace {

using Op = bool (*)(std::int64_t, std::int64_t, std::int64_t&);

const std::vector<std::int64_t>& edgeValues()
{
    static const std::vector<std::int64_t> values = [] {
        const std::int64_t max = portable::kMax;
        const std::int64_t min = portable::kMin;
        // Around zero, around the limits, and around the square roots of the limits.
        return std::vector<std::int64_t>{0, 1, -1, 2, -2, 3, 3600, -3600, 1000000, -1000000,
                                         max, max - 1, max / 2, max / 2 + 1, min, min + 1, min / 2, min / 2 - 1,
                                         3037000499, 3037000500, -3037000499, -3037000500};
    }();
    return values;
}

TEST(CheckedMath, PortableChecksAgreeWithTheCompilersBuiltIns)
{
    const struct {
        const char* name;
        Op portable;
        Op builtIn;
    } ops[] = {
        {"add", portable::checkedAdd, [](std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_add_overflow(a, b, &r); }},
        {"sub", portable::checkedSub, [](std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_sub_overflow(a, b, &r); }},
        {"mul", portable::checkedMul, [](std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_mul_overflow(a, b, &r); }},
    };
    for (const auto& op : ops) {
        for (const std::int64_t a : edgeValues()) {
            for (const std::int64_t b : edgeValues()) {
                std::int64_t expected = 0;
                std::int64_t got = 7;
                const bool fits = op.builtIn(a, b, expected);
                ASSERT_EQ(op.portable(a, b, got), fits) << a << " " << op.name << " " << b;
                if (fits)
                    ASSERT_EQ(got, expected) << a << " " << op.name << " " << b;
                else
                    ASSERT_EQ(got, 7) << "an overflow leaves the result alone";
            }
        }
    }
}

}  // namespace
}  // namespace pacelark
