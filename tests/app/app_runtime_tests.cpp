#include "app/startup.h"
#include "utils/detached_task.h"
#include "support/event_loop.h"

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
    auto runtime = makeRuntime(store, AppInfo{"1.2.3", "45"});
    runDetached(store->setString("last_route", "/controller"));

    runtime.reset();
    EXPECT_EQ(written->load(), 1);
}
