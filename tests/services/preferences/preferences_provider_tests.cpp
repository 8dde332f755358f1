#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <map>

using namespace pacelark;
using pacelark::testing::drainEvents;
using pacelark::testing::runTask;

namespace {

// Keeps values in memory and fails writes on demand.
class MemoryPersister final : public PreferencesPersister {
public:
    explicit MemoryPersister(bool* failWrites) : failWrites_(failWrites) {}
    std::map<std::string, PreferenceValue> load() override { return {}; }
    void write(const std::string&, const PreferenceValue&) override
    {
        if (*failWrites_)
            throw PreferencesError("disk full");
    }

private:
    bool* failWrites_;
};

struct Fixture {
    bool failWrites = false;
    std::shared_ptr<PreferencesStore> store =
        runTask(PreferencesStore::open(std::make_unique<MemoryPersister>(&failWrites)));
    state::Container container{{state::overrideWithValue(sharedPrefsProvider, store)}};
};

}  // namespace

TEST(PreferencesProvider, SetWritesThenChangesStateAndAFreshProviderSeesIt)
{
    Fixture f;
    auto p = preferencesProvider("last_route");
    EXPECT_EQ(state::read(f.container, p), std::nullopt);
    std::vector<std::optional<std::string>> seen;
    {
        auto sub = state::listen(f.container, p, [&](auto*, const auto& v) { seen.push_back(v); });
        runTask(state::readNotifier(f.container, p)->set("/controller"));
        EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"/controller"}));
    }
    drainEvents();
    EXPECT_EQ(f.container.existingNode(*p), nullptr);
    EXPECT_EQ(state::read(f.container, preferencesProvider("last_route")), "/controller");
}

TEST(PreferencesProvider, FailedWriteFailsSetAndKeepsState)
{
    Fixture f;
    auto p = preferencesProvider("theme_mode");
    auto sub = state::listen(f.container, p, [](auto*, auto&) {});
    runTask(state::readNotifier(f.container, p)->set("light"));
    f.failWrites = true;
    EXPECT_THROW(runTask(state::readNotifier(f.container, p)->set("dark")), PreferencesError);
    EXPECT_EQ(state::read(f.container, p), "light");
}
