/*
 * Checks that ids grow longer with the number of items, use only the id alphabet and do not repeat
 * in a small sample, and that the random strings beneath them are evenly spread. The random source
 * is not seeded here, so the statistical limits are wide enough for chance failures to be
 * negligible.
 */
#include "utils/random_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

TEST(RandomIdTest, IdLengthGrowsWithTheCountAtEachThreshold)
{
    // Each threshold is tested on both sides: 2999 still gives 6 characters, 3000 gives 7.
    // Negative counts are treated like zero.
    const std::pair<std::int64_t, int> cases[] = {
        {std::numeric_limits<std::int64_t>::min(), 6},
        {-1, 6},
        {0, 6},
        {2999, 6},
        {3000, 7},
        {19999, 7},
        {20000, 8},
        {99999, 8},
        {100000, 9},
        {499999, 9},
        {500000, 12},
        {std::numeric_limits<std::int64_t>::max(), 12},
    };
    for (const auto& [count, length] : cases) {
        EXPECT_EQ(pacelark::idLengthForCount(count), length) << count;
        const std::string id = pacelark::generateId(count);
        EXPECT_EQ(static_cast<int>(id.size()), length) << count;
        EXPECT_EQ(id.find_first_not_of(pacelark::kIdAlphabet), std::string::npos) << id;
    }
}

TEST(RandomIdTest, IdsDiffer)
{
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i)
        ids.insert(pacelark::generateId(1'000'000));
    EXPECT_EQ(ids.size(), 100u);
}

// With 200 characters a modulo mapping of random bytes would draw the first 56 characters
// twice as often as the others; rejection keeps every character near its fair share.
TEST(RandomIdTest, EveryCharacterIsEquallyLikely)
{
    // Holds the bytes 0 to 199, including a zero byte, so lengths must come from the string's
    // size. Counting by unsigned char keeps values above 127 from turning negative.
    std::string alphabet;
    for (int c = 0; c < 200; ++c)
        alphabet.push_back(static_cast<char>(c));
    const std::string text = pacelark::randomString(200'000, alphabet);
    ASSERT_EQ(text.size(), 200'000u);
    std::map<unsigned char, int> counts;
    for (const char c : text)
        ++counts[static_cast<unsigned char>(c)];
    ASSERT_EQ(counts.size(), 200u);
    // Expected 1000 each, standard deviation about 32.
    for (const auto& [c, count] : counts) {
        // 200 away from 1000 is more than six standard deviations.
        EXPECT_GT(count, 800) << int(c);
        EXPECT_LT(count, 1200) << int(c);
    }
}

TEST(RandomIdTest, HandlesEdgeLengthsAndRejectsUnusableAlphabets)
{
    EXPECT_EQ(pacelark::randomString(0, "ab"), "");
    EXPECT_EQ(pacelark::randomString(5, "x"), "xxxxx");
    EXPECT_THROW(pacelark::randomString(5, ""), std::invalid_argument);
    EXPECT_THROW(pacelark::randomString(5, std::string(257, 'a')), std::invalid_argument);
    // 256 characters is the largest alphabet accepted, one for each value of a byte; 257 is
    // refused above.
    const std::string full(256, 'a');
    EXPECT_EQ(pacelark::randomString(1000, full).size(), 1000u);
}

}  // namespace
