#include "models/schedule_state.h"
#include "services/preferences/imported_schedules.h"
#include "services/preferences/mapped_preferences.h"
#include "support/event_loop.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pacelark;
using pacelark::testing::runTask;

namespace {

// Counts writes and can hold them back, so tests see the order of state change and write.
class RecordingPersister final : public PreferencesPersister {
public:
    RecordingPersister(std::map<std::string, PreferenceValue> initial, int* writes, std::atomic<bool>* hold)
        : initial_(std::move(initial)), writes_(writes), hold_(hold) {}
    std::map<std::string, PreferenceValue> load() override { return initial_; }
    void write(const std::string&, const PreferenceValue&) override
    {
        while (*hold_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++*writes_;
    }

private:
    std::map<std::string, PreferenceValue> initial_;
    int* writes_;
    std::atomic<bool>* hold_;
};

struct Fixture {
    explicit Fixture(std::map<std::string, PreferenceValue> initial = {})
        : store(runTask(PreferencesStore::open(std::make_unique<RecordingPersister>(std::move(initial), &writes, &hold))))
    {
    }
    int writes = 0;
    std::atomic<bool> hold = false;  // holds writes on the writer thread until released
    std::shared_ptr<PreferencesStore> store;
    state::Container container{{state::overrideWithValue(sharedPrefsProvider, store)}};
};

auto scheduleStateProvider(const std::string& key)
{
    return mappedPrefsProvider<ScheduleState>(key, &ScheduleState::fromMap, &ScheduleState::toMap);
}

}  // namespace

TEST(RecordPreferences, EmptyKeysGiveNothingAndAnEmptyList)
{
    Fixture f;
    EXPECT_EQ(state::read(f.container, scheduleStateProvider("schedule/a/b")), std::nullopt);
    EXPECT_TRUE(state::read(f.container, importedScheduleListProvider()).empty());
}

TEST(RecordPreferences, SeparatelyMadeMappersForOneKeyShareProviderAndState)
{
    Fixture f;
    auto first = scheduleStateProvider("schedule/a/b");
    auto second = scheduleStateProvider("schedule/a/b");
    EXPECT_EQ(first, second);
    EXPECT_NE(first, scheduleStateProvider("schedule/a/c"));
    auto sub = state::listen(f.container, first, [](auto*, auto&) {});
    runTask(state::readNotifier(f.container, second)->set(ScheduleState{"Talks", {}, std::nullopt}));
    EXPECT_EQ(state::read(f.container, first)->name, "Talks");
    EXPECT_EQ(f.store->getString("schedule/a/b"), R"({"name":"Talks","timers":[]})");
}

TEST(RecordPreferences, SetChangesStateOnlyAfterTheWriteButListsChangeFirst)
{
    Fixture f;
    auto record = scheduleStateProvider("schedule/a/b");
    auto list = importedScheduleListProvider();
    auto s1 = state::listen(f.container, record, [](auto*, auto&) {});
    auto s2 = state::listen(f.container, list, [](auto*, auto&) {});

    f.hold = true;
    auto setting = state::readNotifier(f.container, record)->set(ScheduleState{"X", {}, std::nullopt});
    EXPECT_EQ(state::read(f.container, record), std::nullopt) << "state waits for the write";
    f.hold = false;
    runTask(std::move(setting));
    EXPECT_TRUE(state::read(f.container, record).has_value());

    f.hold = true;
    auto adding = state::readNotifier(f.container, list)->add(ImportedSchedule("src123", "s1", std::nullopt));
    EXPECT_EQ(state::read(f.container, list).size(), 1u) << "the list changes before its write";
    f.hold = false;
    runTask(std::move(adding));
}

TEST(RecordPreferences, ImportedDuplicatesAreStoredAndRemovedTogether)
{
    Fixture f;
    auto list = importedScheduleListProvider();
    auto sub = state::listen(f.container, list, [](auto*, auto&) {});
    auto holder = state::readNotifier(f.container, list);
    runTask(holder->add(ImportedSchedule("src123", "s1", std::string("Keynote"))));
    runTask(holder->add(ImportedSchedule("src123", "s1", std::string(""))));
    runTask(holder->add(ImportedSchedule("src123", "s2", std::nullopt)));
    EXPECT_EQ(f.store->getStringList("importedSchedules"),
              (std::vector<std::string>{R"({"sourceId":"src123","scheduleId":"s1","name":"Keynote"})",
                                        R"({"sourceId":"src123","scheduleId":"s1","name":""})",
                                        R"({"sourceId":"src123","scheduleId":"s2","name":null})"}));

    const int writesBefore = f.writes;
    runTask(holder->remove(ImportedSchedule("nobody", "none", std::nullopt)));
    EXPECT_EQ(f.writes, writesBefore + 1) << "removing nothing still rewrites the list";

    runTask(holder->remove(ImportedSchedule("src123", "s1", std::string("other name"))));
    const auto remaining = state::read(f.container, list);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].scheduleId(), "s2");
    EXPECT_EQ(remaining[0].name(), std::nullopt);
}

TEST(RecordPreferences, OneDamagedElementFailsTheWholeList)
{
    std::map<std::string, PreferenceValue> stored{
        {"importedSchedules",
         std::vector<std::string>{R"({"sourceId":"a","scheduleId":"b","name":""})", R"({"sourceId":7})"}},
        {"schedule/a/b", std::string("{not json")}};
    Fixture f(stored);
    EXPECT_THROW(state::read(f.container, importedScheduleListProvider()), DecodeError);
    EXPECT_THROW(state::read(f.container, scheduleStateProvider("schedule/a/b")), DecodeError);
    EXPECT_EQ(f.writes, 0) << "nothing is repaired";
}
