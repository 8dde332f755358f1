// The controller history: its stored form, its order, and stored text it cannot read.
#include "cloud_fixture.h"
#include "features/controller_selector/controller_history.h"
#include "services/preferences/preference_keys.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

const std::string kKey = preference_keys::controllerHistory;

// The member order matters: `cloud` is built before the constructor body uses it, and `watching`
// is destroyed first, while the container it listens to still exists.
struct History {
    // `stored`: the preference text before the history is first used.
    explicit History(const std::optional<std::string>& stored = std::nullopt)
    {
        // The text goes in before the first listen, so the history is first built from it. An
        // absent `stored` leaves the key unset, which is a different start from storing an empty
        // string.
        if (stored)
            runTask(cloud.preferences->setString(kKey, *stored));
        // Keeps the history in use, as the selector page does.
        watching = state::listen(*cloud.container, controllerHistoryProvider, [](auto*, auto&) {});
    }
    CloudFixture cloud;
    state::Subscription watching;

    ControllerHistoryEntries entries() { return state::read(*cloud.container, controllerHistoryProvider); }
    std::shared_ptr<ControllerHistory> holder() { return state::readNotifier(*cloud.container, controllerHistoryProvider); }
    std::optional<std::string> stored() const { return cloud.preferences->getString(kKey); }
    // Polls instead of reading once, so a test need not assume that the write has finished when
    // `set` or `remove` returns.
    bool storedBecomes(const std::string& text)
    {
        return waitUntil([&] { return stored() == text; });
    }
};

ControllerHistoryEntries entries(std::initializer_list<std::pair<const char*, const char*>> list)
{
    ControllerHistoryEntries out;
    for (const auto& [id, name] : list)
        out.push_back({id, name});
    return out;
}

}  // namespace

namespace pacelark {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// `RememberedController`. A failed comparison then prints entries such as `x1y2z3=Stage`.
void PrintTo(const RememberedController& entry, std::ostream* out)
{
    *out << entry.id << "=" << entry.name;
}
}  // namespace pacelark

TEST(ControllerHistory, StoresCompactJsonInTheOrderAdded)
{
    History h;
    EXPECT_TRUE(h.entries().empty());
    h.holder()->set("b2c3d4");
    h.holder()->set("a1b2c3");
    ASSERT_TRUE(h.storedBecomes(R"({"b2c3d4":"","a1b2c3":""})"));
    EXPECT_EQ(h.entries(), entries({{"b2c3d4", ""}, {"a1b2c3", ""}}));

    h.holder()->remove("b2c3d4");
    ASSERT_TRUE(h.storedBecomes(R"({"a1b2c3":""})"));
    EXPECT_EQ(h.entries(), entries({{"a1b2c3", ""}}));
}

TEST(ControllerHistory, AddingAgainKeepsThePlaceAndClearsTheName)
{
    History h(R"({"x1y2z3":"Stage","a1b2c3":"Hall"})");
    EXPECT_EQ(h.entries(), entries({{"x1y2z3", "Stage"}, {"a1b2c3", "Hall"}}));

    h.holder()->set("x1y2z3");
    ASSERT_TRUE(h.storedBecomes(R"({"x1y2z3":"","a1b2c3":"Hall"})"));
    EXPECT_EQ(h.entries(), entries({{"x1y2z3", ""}, {"a1b2c3", "Hall"}}));

    h.holder()->remove("not-there");
    ASSERT_TRUE(h.storedBecomes(R"({"x1y2z3":"","a1b2c3":"Hall"})"));
}

TEST(ControllerHistory, FollowsThePreferenceWrittenElsewhere)
{
    History h;
    h.holder()->set("a1b2c3");
    ASSERT_TRUE(h.storedBecomes(R"({"a1b2c3":""})"));
    // The write goes through the preference's own notifier, not through the history. The history
    // must then drop the entry it added itself and show just the new one.
    auto preference = state::readNotifier(*h.cloud.container, preferencesProvider(kKey));
    runTask(preference->set(R"({"q9w8e7":"Foyer"})"));
    ASSERT_TRUE(waitUntil([&] { return h.entries() == entries({{"q9w8e7", "Foyer"}}); }));
}

TEST(ControllerHistory, UnreadableTextReadsAsEmptyAndStaysUntilTheNextChange)
{
    // Two kinds of damage: text that is not JSON (a bare phrase, an empty string, an object
    // without its closing brace), and valid JSON of the wrong shape (an array, a lone string, an
    // object whose value is a number or null).
    const std::vector<std::string> damaged{
        "not json", "[\"a1b2c3\"]", R"({"a1b2c3":1})", R"({"a1b2c3":null})", R"("a1b2c3")", "", R"({"a1b2c3":"")",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        History h(text);
        EXPECT_TRUE(h.entries().empty());
        // Gives a write queued by the read a chance to run, so the next check would catch it.
        pacelark::testing::drainEvents();
        EXPECT_EQ(h.stored(), text) << "reading never repairs the stored text";

        // The change starts from the empty history, so the damaged text is replaced whole and
        // nothing of it is merged in.
        h.holder()->set("a1b2c3");
        EXPECT_TRUE(h.storedBecomes(R"({"a1b2c3":""})"));
    }
}
