#include "app/startup.h"
#include "services/providers/schedule_service.h"
#include "utils/detached_task.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"
#include "themes/memory_preferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace pacelark;
using pacelark::testing::runTask;

namespace {

// A persister whose writes take a while, as a busy disk's do.
class SlowPersister : public PreferencesPersister {
public:
    explicit SlowPersister(std::shared_ptr<std::atomic<int>> written) : written_(std::move(written)) {}
    std::map<std::string, PreferenceValue> load() override { return {}; }
    void write(const std::string&, const PreferenceValue&) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ++*written_;
    }

private:
    std::shared_ptr<std::atomic<int>> written_;
};

}  // namespace

// Something of the run (a view model, a task) may still hold the store when the run ends; the
// next run, or whoever reads the file then, must still find everything the run wrote.
TEST(AppRuntime, ItsPreferenceWritesAreOnDiskOnceItHasGoneWhileTheStoreLivesOn)
{
    auto written = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<PreferencesStore> store = runTask(PreferencesStore::open(std::make_unique<SlowPersister>(written)));
    auto runtime = makeRuntime(store, AppInfo{"1.2.3", "45"}, {});
    runDetached(store->setString("last_route", "/controller"));

    runtime.reset();
    EXPECT_EQ(written->load(), 1);
}

// Start-up runs again in the same process after a damaged file was moved aside: each run works
// on the database it opened, and a run that has ended leaves nothing of its database open.
TEST(AppRuntime, EachRunHasItsOwnDatabaseAndClosesItWhenItEnds)
{
    const auto run = [](const std::string& scheduleName) {
        std::shared_ptr<db::DocumentDatabase> database =
            db::openDatabase(db::CloudOptions{}, std::nullopt, pacelark::testing::freshTempDir() + "/documents.sqlite");
        runTask(database->set(*db::DocumentPath::parse("controllers/own001/schedules/s1"),
                              {{"name", scheduleName}, {"timers", db::Json::array()}}));
        return makeRuntime(pacelark::testing::openMemoryStore({}, nullptr), AppInfo{"1.2.3", "45"}, RunDatabase{database, {}});
    };
    const auto scheduleName = [](AppRuntime& runtime) {
        auto reading = state::future(*runtime.container, defaultScheduleProvider("own001", "s1"));
        return runTask(std::move(reading))->name();
    };

    auto first = run("First");
    const std::weak_ptr<db::DocumentDatabase> firstDatabase = first->database.database;
    auto second = run("Second");
    // Read only now: a later run does not take an earlier one's database.
    EXPECT_EQ(scheduleName(*first), "First");
    EXPECT_EQ(scheduleName(*second), "Second");

    first.reset();
    pacelark::testing::drainEvents();
    EXPECT_TRUE(firstDatabase.expired()) << "the first run's database is still open";
    EXPECT_EQ(scheduleName(*second), "Second");
}
