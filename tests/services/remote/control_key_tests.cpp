// The control key that remote commands present: random, kept owner only, replaced on demand,
// compared without telling where a wrong one differs, taken from a bearer header strictly.
#include "services/remote/control_key.h"
#include "support/temp_dirs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace pacelark::testing {
namespace {

using remote::ControlKey;

TEST(ControlKey, IsMadeOnceKeptOwnerOnlyAndReplacedOnDemand)
{
    const std::string path = freshTempDir().toStdString() + "/remote/control-key";
    ControlKey keys(path);
    const std::string key = keys.current();
    EXPECT_TRUE(ControlKey::wellFormed(key)) << key;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "nobody but its owner reads the key";

    ControlKey again(path);
    EXPECT_EQ(again.current(), key) << "kept across runs";
    EXPECT_TRUE(again.matches(key));
    for (const std::string& wrong : {std::string(), key + "x", key.substr(1), std::string(key.size(), 'A')})
        EXPECT_FALSE(again.matches(wrong)) << wrong;

    const std::string fresh = keys.makeNew();
    EXPECT_NE(fresh, key);
    EXPECT_TRUE(ControlKey(path).matches(fresh));
    EXPECT_FALSE(ControlKey(path).matches(key)) << "the old key is refused once a new one is made";

    // What is stored is not a key (damaged, or edited by hand): a new one is made, and until then
    // nothing matches.
    std::ofstream(path) << "not a key";
    ControlKey damaged(path);
    EXPECT_FALSE(damaged.matches("not a key"));
    EXPECT_TRUE(ControlKey::wellFormed(damaged.current()));
}

TEST(ControlKey, ComparisonAndBearerHeaders)
{
    struct Compare {
        const char* a;
        const char* b;
        bool equal;
    };
    for (const Compare& c : {Compare{"", "", true}, {"abc", "abc", true}, {"abc", "abd", false}, {"abc", "ab", false},
                             {"ab", "abc", false}, {"", "a", false}})
        EXPECT_EQ(remote::equalInConstantTime(c.a, c.b), c.equal) << c.a << " / " << c.b;

    struct Header {
        const char* value;
        std::optional<std::string_view> token;
    };
    const Header headers[] = {
        {"Bearer abc", "abc"},
        {"bearer  abc", "abc"},
        {"BEARER abc-_1", "abc-_1"},
        {"Bearer", std::nullopt},
        {"Bearer ", std::nullopt},
        {"Bearerabc", std::nullopt},
        {"Basic abc", std::nullopt},
        {"Bearer abc def", std::nullopt},
        {"Bearer abc\t", std::nullopt},
        {"", std::nullopt},
    };
    for (const Header& h : headers)
        EXPECT_EQ(remote::bearerToken(h.value), h.token) << '"' << h.value << '"';
}

}  // namespace
}  // namespace pacelark::testing
