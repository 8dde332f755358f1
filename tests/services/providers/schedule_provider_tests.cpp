/*
 * Checks that schedule providers follow the documents stored under
 * controllers/<id>/schedules/<id>, and that a schedule can be copied between controllers. A test
 * changes documents through the fixture or a notifier, then polls the provider's state until the
 * expected value arrives, because updates come in asynchronously. Each provider test keeps its
 * subscription in a local for the whole test, so the provider is listened to while changes come
 * in. The parameterized suites run against both backends, the plain tests against the fixture's
 * default.
 */
#include "cloud_fixture.h"
#include "services/providers/schedule_list_service.h"
#include "services/providers/schedule_service.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// Durations grow with the index, so entries differ: timers = 2 gives T0 with 60000 and T1 with
// 120000. A dropped or swapped timer then shows up in a comparison.
db::Json scheduleDoc(const std::string& name, int timers = 1)
{
    // Made an array explicitly, so that zero timers still gives a list.
    db::Json list = db::Json::array();
    for (int i = 0; i < timers; ++i)
        list.push_back({{"name", "T" + std::to_string(i)}, {"duration", 60000 * (i + 1)}});
    return {{"name", name}, {"timers", list}};
}

// Flattens entries to "id=name" in iteration order, so one vector comparison covers ids, names,
// count and order.
std::vector<std::string> names(const ScheduleEntries& entries)
{
    std::vector<std::string> out;
    for (const auto& [id, schedule] : entries)
        out.push_back(id + "=" + schedule->name());
    return out;
}

}  // namespace

class ScheduleProviderListens : public ::testing::TestWithParam<pacelark::testing::Backend> {};

class ScheduleListListens : public ::testing::TestWithParam<pacelark::testing::Backend> {};

TEST_P(ScheduleProviderListens, AMissingScheduleIsRepairedWhenAnotherDeviceCreatesIt)
{
    CloudFixture f(GetParam());
    auto p = defaultScheduleProvider("abc123", "s1");
    auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
    // Waiting for the error first proves that the data seen later comes from recovery, not from a
    // first load that found the document.
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isError(); }));
    f.put("controllers/abc123/schedules/s1", scheduleDoc("Keynote"));
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isData(); }));
    EXPECT_EQ(state::read(*f.container, p).requireValue()->name(), "Keynote");
}

TEST(ScheduleProvider, DefaultIsShownWithoutWritingAndSetReplacesTheDocument)
{
    CloudFixture f;
    auto fallback = std::make_shared<const MSchedule>("Schedule 4", std::vector<MTimerProfilePtr>{});
    auto p = defaultScheduleProvider("abc123", "s4", fallback);
    // Same contents in a second allocation give a different provider, so a caller must reuse one
    // pointer to reach the same state.
    EXPECT_NE(p, defaultScheduleProvider("abc123", "s4", std::make_shared<const MSchedule>("Schedule 4", std::vector<MTimerProfilePtr>{})))
        << "defaults are compared by identity";
    auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isData(); }));
    // Compares pointers: the value shown is the fallback object itself, not an equal copy.
    EXPECT_EQ(state::read(*f.container, p).requireValue(), fallback);
    EXPECT_FALSE(f.fetch("controllers/abc123/schedules/s4").has_value());

    // The new document has no "extra", so its absence afterwards tells a replacement from a merge;
    // the name would change either way.
    f.put("controllers/abc123/schedules/s4", {{"name", "old"}, {"timers", db::Json::array()}, {"extra", 1}});
    runTask(state::readNotifier(*f.container, p)->set(MSchedule::fromMap(scheduleDoc("new", 2))));
    const auto stored = f.fetch("controllers/abc123/schedules/s4");
    EXPECT_EQ((*stored)["name"], "new");
    EXPECT_FALSE(stored->contains("extra")) << "a write replaces the whole document";
    // The provider already holds data, so waiting for isData would pass at once; the new name is
    // what shows that the write arrived.
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).requireValue()->name() == "new"; }));
}

TEST_P(ScheduleListListens, FollowsCreateChangeAndDelete)
{
    CloudFixture f(GetParam());
    f.put("controllers/abc123/schedules/a", scheduleDoc("Alpha"));
    auto p = scheduleListProvider("abc123");
    auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isData(); }));
    EXPECT_EQ(names(state::read(*f.container, p).requireValue()), std::vector<std::string>{"a=Alpha"});

    f.put("controllers/abc123/schedules/b", scheduleDoc("Beta"));
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).requireValue().size() == 2; }));
    // Nothing awaits this call, so the next line polls until b alone is left, and the fetch then
    // confirms the document itself is gone.
    state::readNotifier(*f.container, p)->remove("a");
    ASSERT_TRUE(waitUntil([&] { return names(state::read(*f.container, p).requireValue()) == std::vector<std::string>{"b=Beta"}; }));
    EXPECT_FALSE(f.fetch("controllers/abc123/schedules/a").has_value());
}

TEST_P(ScheduleListListens, AFailedFirstLoadStaysFailedUntilLoadedAfresh)
{
    CloudFixture f(GetParam());
    // Set before listening, so that the very first load is the one that fails.
    f.database->failReads = true;
    auto p = scheduleListProvider("abc123");
    auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isError(); }));
    f.put("controllers/abc123/schedules/a", scheduleDoc("Alpha"));
    // Gives a change notification the chance to arrive; without it the error check could pass
    // merely because nothing had been processed yet.
    drainEvents();
    EXPECT_TRUE(state::read(*f.container, p).isError());
    f.database->failReads = false;
    // Reads must work again before this, or the fresh load could fail like the first.
    f.container->invalidate(*p);
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isData(); }));
    EXPECT_EQ(state::read(*f.container, p).requireValue().size(), 1u);
}

TEST(CopySchedule, CopiesUnderANewNameAndFailsForAMissingSource)
{
    // The schedule list's words for a copy's name.
    const CopyName copyOf = [](const std::string& name) { return "Copy of " + name; };
    CloudFixture f;
    f.put("controllers/src001/schedules/s1", scheduleDoc("Keynote", 2));
    // Arguments run source id, source controller, target id, target controller.
    runTask(copySchedule(f.database, "s1", "src001", "c1", "own001", copyOf));
    // Copying the copy shows that the new name is built from the source's stored name, so the
    // prefix stacks.
    runTask(copySchedule(f.database, "c1", "own001", "c2", "own001", copyOf));
    const auto copy = f.fetch("controllers/own001/schedules/c1");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ((*copy)["name"], "Copy of Keynote");
    // Member order inside a stored map is the database's; compare the values.
    EXPECT_EQ(nlohmann::json::parse((*copy)["timers"].dump()), nlohmann::json::parse(scheduleDoc("Keynote", 2)["timers"].dump()));
    EXPECT_EQ((*f.fetch("controllers/own001/schedules/c2"))["name"], "Copy of Copy of Keynote");
    EXPECT_EQ((*f.fetch("controllers/src001/schedules/s1"))["name"], "Keynote");

    EXPECT_THROW(runTask(copySchedule(f.database, "nope", "src001", "c3", "own001", copyOf)), DocumentNotFoundError);
    // The failed copy must leave no document behind at the target.
    EXPECT_FALSE(f.fetch("controllers/own001/schedules/c3").has_value());
}

// GoogleTest needs the generated suffixes to be unique and made of letters, digits or underscores,
// which binds what backendName may return.
INSTANTIATE_TEST_SUITE_P(Backends, ScheduleProviderListens,
                         ::testing::Values(pacelark::testing::Backend::Embedded, pacelark::testing::Backend::Emulator),
                         [](const auto& info) { return pacelark::testing::backendName(info.param); });

// Instantiation is per suite: without this one the list tests would not run on either backend.
INSTANTIATE_TEST_SUITE_P(Backends, ScheduleListListens,
                         ::testing::Values(pacelark::testing::Backend::Embedded, pacelark::testing::Backend::Emulator),
                         [](const auto& info) { return pacelark::testing::backendName(info.param); });
