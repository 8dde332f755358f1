/*
 * Exercises the schedule editor against the fixture's database: a test seeds the document at
 * kPath, opens an Editor that keeps the provider listened to, edits through it, then compares the
 * stored document and the editor's state. Loading and writing finish later on the event loop, so
 * expected results are polled with waitUntil, while checks that nothing was written first drain
 * the loop. Edits made before the load, or while it fails, are expected to end up on top of the
 * stored schedule.
 */
#include "cloud_fixture.h"
#include "engine/schedule_editor.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

const char* kPath = "controllers/own001/schedules/s1";

db::Json doc(const std::string& name, std::vector<std::string> timers)
{
    // An explicit array, so that an empty list of timers is stored as [] and not as null.
    db::Json list = db::Json::array();
    for (const auto& t : timers)
        list.push_back({{"name", t}, {"duration", 60000}});
    return {{"name", name}, {"timers", list}};
}

// The timer names of the stored schedule, "(none)" for an unnamed timer.
std::vector<std::string> storedNamesOf(CloudFixture& f)
{
    // Lets queued work run first. A missing document gives an empty list, just like a schedule
    // without timers, so tests that must tell them apart fetch the document themselves.
    drainEvents();
    std::vector<std::string> names;
    if (auto d = f.fetch(kPath))
        for (const auto& t : (*d)["timers"])
            names.push_back(t["name"].is_null() ? "(none)" : t["name"].get<std::string>());
    return names;
}

// Stands for an open page: the subscription lives as long as the object, so destroying the object
// is leaving the page.
struct Editor {
    Editor(CloudFixture& f, MSchedulePtr fallback = nullptr)
        : f(f), key(fallback), provider(scheduleEditorProvider(EditorKey{"own001", "s1", std::move(fallback)})),
          sub(state::listen(*f.container, provider, [](auto*, auto&) {}))
    {
    }
    ScheduleEditor& operator*() { return *state::readNotifier(*f.container, provider); }
    ScheduleEditor* operator->() { return state::readNotifier(*f.container, provider).get(); }
    MSchedulePtr state() { return state::read(*f.container, provider); }
    EditorSaving saving()
    {
        // Built from the same ids and the same fallback pointer as the provider's key, so that it
        // asks about this editor.
        return state::read(*f.container, editorSavingProvider(EditorKey{"own001", "s1", key}));
    }
    std::vector<std::string> storedNames() { return storedNamesOf(f); }
    CloudFixture& f;
    // Must stay declared before provider: members are initialised in this order, and the fallback
    // has to be copied here before it is moved into the provider's key.
    MSchedulePtr key;
    std::shared_ptr<const ScheduleEditorProvider> provider;
    state::Subscription sub;
};

MSchedulePtr newSchedule()
{
    // A new object on each call, so a page opened again passes a different fallback pointer from
    // the first one.
    return std::make_shared<const MSchedule>("New Schedule", std::vector<MTimerProfilePtr>{});
}

MTimerProfilePtr named(const std::string& name)
{
    return std::make_shared<const MTimerProfile>(Duration(60s), name, std::nullopt);
}

std::vector<std::string> namesOf(const MSchedulePtr& s)
{
    std::vector<std::string> names;
    for (const auto& t : s->timers())
        names.push_back(t->name().value_or("(none)"));
    return names;
}

}  // namespace

TEST(ScheduleEditor, ReorderUsesTheGapConventionAndWritesEveryTime)
{
    const struct {
        // Here "to" numbers the gaps of the list as it was before the move. Moving 0 to gap 2 of
        // A, B, C puts A between B and C, and gap 3 is the end. Gaps 1 and 2 lie on either side of
        // B, so moving B to either keeps the order.
        int from, to;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 2, {"B", "A", "C"}}, {0, 3, {"B", "C", "A"}}, {2, 0, {"C", "A", "B"}},
        {1, 1, {"A", "B", "C"}}, {1, 2, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        CloudFixture f;
        f.put(kPath, doc("Talks", {"A", "B", "C"}));
        Editor e(f);
        ASSERT_TRUE(waitUntil([&] { return e->hasLoaded(); }));
        f.put(kPath, doc("Talks", {}));  // so the write is visible even when the order stays
        // The expected names can only come from the list the editor loaded, since the stored one
        // is now empty.
        e->reorder(c.from, c.to);
        ASSERT_TRUE(waitUntil([&] { return e.storedNames() == c.expected; }));
    }
}

TEST(ScheduleEditor, UnchangedValuesWriteNothingAndBadPositionsChangeNothing)
{
    CloudFixture f;
    f.put(kPath, doc("Talks", {"A"}));
    Editor e(f);
    ASSERT_TRUE(waitUntil([&] { return e->hasLoaded(); }));
    // Counted after the load, so that only operations caused by the calls below can make a
    // difference.
    const int before = f.database->operations;
    e->setName("Talks");
    e->setTimerName(0, "A");
    // Equal to the 60000 milliseconds that doc() stores.
    e->setTimerDuration(0, 60s);
    drainEvents();
    EXPECT_EQ(f.database->operations, before);

    EXPECT_THROW(e->remove(1), std::out_of_range);
    // A list of one timer has gaps 0 and 1 only, so 2 is out of range.
    EXPECT_THROW(e->reorder(0, 2), std::out_of_range);
    EXPECT_THROW(e->setTimerName(-1, "x"), std::out_of_range);
    drainEvents();
    EXPECT_EQ(f.database->operations, before);

    e->remove(0);
    // Fetched directly, because storedNames() would also be empty if the whole document had been
    // deleted.
    ASSERT_TRUE(waitUntil([&] { return f.fetch(kPath) && (*f.fetch(kPath))["timers"].empty(); }));
}

TEST(ScheduleEditor, AnEmptyNameOnAnUnnamedTimerIsAChange)
{
    CloudFixture f;
    f.put(kPath, {{"name", "Talks"}, {"timers", {{{"name", nullptr}, {"duration", 60000}}}}});
    Editor e(f);
    ASSERT_TRUE(waitUntil([&] { return e->hasLoaded(); }));
    // Null and "" are different stored names: the helper reads the first as "(none)" and the
    // second as "", so the wait ends only once the null has been replaced.
    e->setTimerName(0, "");
    ASSERT_TRUE(waitUntil([&] { return e.storedNames() == std::vector<std::string>{""}; }));
}

TEST(ScheduleEditor, ADefaultScheduleIsWrittenOnlyWithTheFirstChange)
{
    CloudFixture f;
    auto fallback = std::make_shared<const MSchedule>("Schedule 4", std::vector<MTimerProfilePtr>{});
    Editor e(f, fallback);
    ASSERT_TRUE(waitUntil([&] { return e->hasLoaded(); }));
    // Compares pointers: the state is the fallback object itself, not an equal copy.
    EXPECT_EQ(e.state(), fallback);
    EXPECT_FALSE(f.fetch(kPath).has_value());
    e->add(std::make_shared<const MTimerProfile>(Duration(60s), std::nullopt, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return f.fetch(kPath).has_value(); }));
    EXPECT_EQ((*f.fetch(kPath))["name"], "Schedule 4");
    EXPECT_EQ(e.storedNames(), std::vector<std::string>{"(none)"});
}

TEST(ScheduleEditor, ChangesBeforeTheLoadAreAppliedToTheStoredSchedule)
{
    CloudFixture f;
    f.put(kPath, doc("Stored", {"A", "B"}));
    Editor e(f, std::make_shared<const MSchedule>("New Schedule", std::vector<MTimerProfilePtr>{}));
    // Made before the stored schedule has been read: the editor shows the initial state.
    ASSERT_FALSE(e->hasLoaded());
    e->setName("Renamed");
    e->add(std::make_shared<const MTimerProfile>(Duration(60s), std::string("C"), std::nullopt));
    EXPECT_EQ(e.state()->name(), "Renamed");
    // Uses fetch and not storedNames(), which would drain the event loop and could let the load
    // finish before this check.
    EXPECT_EQ((*f.fetch(kPath))["name"], std::string("Stored")) << "nothing written before the load";
    // The addition is replayed on the stored A and B. Written from the initial state, the list
    // would hold C alone.
    ASSERT_TRUE(waitUntil([&] { return e.storedNames() == std::vector<std::string>{"A", "B", "C"}; }));
    EXPECT_EQ((*f.fetch(kPath))["name"], std::string("Renamed"));
    EXPECT_EQ(e.state()->timers().size(), 3u);
}

TEST(ScheduleEditor, AChangeBeforeTheLoadOfAMissingScheduleIsWrittenOnce)
{
    CloudFixture f;
    Editor e(f);
    ASSERT_FALSE(e->hasLoaded());
    e->add(named("A"));
    ASSERT_TRUE(waitUntil([&] { return e->hasLoaded() && f.fetch(kPath).has_value(); }));
    // An addition applied both before and after the load would show here as A, A.
    EXPECT_EQ(e.storedNames(), std::vector<std::string>{"A"});
    EXPECT_EQ(namesOf(e.state()), std::vector<std::string>{"A"});
}

// While the stored schedule cannot be read, changes are held (and said to be), survive the
// page being left, and are applied to the stored schedule once it can be read; whether or not
// the page was opened again meanwhile, they are written once.
TEST(ScheduleEditor, ChangesHeldWhileTheLoadFailsOutliveThePageAndAreWrittenOnce)
{
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "page opened again" : "page left");
        pacelark::testing::FakeClock clock;  // drives the editor's retries
        CloudFixture f;
        f.put(kPath, doc("Stored", {"X", "Y"}));
        // Both ways of getting the stored schedule are cut: reads fail and listeners hear nothing.
        f.database->failReads = f.database->silenceListens = true;  // offline
        auto first = std::make_unique<Editor>(f, newSchedule());
        ASSERT_TRUE(waitUntil([&] { return first->saving() == EditorSaving::waiting; }));
        (*first)->add(named("A"));
        first.reset();  // the page is left
        drainEvents();
        clock.advance(5s);  // retries that fail
        drainEvents();
        // Takes the fixture because no Editor exists at this point.
        EXPECT_EQ(storedNamesOf(f), (std::vector<std::string>{"X", "Y"})) << "the stored schedule is left alone";

        std::unique_ptr<Editor> second;
        if (reopened) {
            second = std::make_unique<Editor>(f, newSchedule());
            drainEvents();
            // Only A, without X and Y, because the stored schedule still cannot be read.
            EXPECT_EQ(namesOf(second->state()), std::vector<std::string>{"A"}) << "the held change is shown again";
            EXPECT_EQ(second->saving(), EditorSaving::waiting);
        }
        f.database->failReads = f.database->silenceListens = false;
        // The next retry has to fall within these two seconds, even after the earlier failures.
        clock.advance(2s);
        ASSERT_TRUE(waitUntil([&] { return storedNamesOf(f) == std::vector<std::string>{"X", "Y", "A"}; }));
        // Time for any leftover retry to run; a second write of the held change would give X, Y,
        // A, A.
        clock.advance(10s);
        drainEvents();
        EXPECT_EQ(storedNamesOf(f), (std::vector<std::string>{"X", "Y", "A"}));
        if (second) {
            EXPECT_EQ(namesOf(second->state()), (std::vector<std::string>{"X", "Y", "A"}));
            EXPECT_EQ(second->saving(), EditorSaving::saving);
        }
    }
}

// A newer version's members, in the schedule and in its entries, survive every kind of edit.
TEST(ScheduleEditor, EditsKeepMembersThisVersionDoesNotKnow)
{
    CloudFixture f;
    f.put(kPath, {{"name", "Talks"},
                  {"color", "teal"},
                  {"timers",
                   {{{"name", "A"}, {"duration", 60000}, {"note", "x"}},
                    {{"name", "B"}, {"duration", 60000}, {"cue", {{"k", 1}}}},
                    {{"name", "D"}, {"duration", 60000}, {"gone", true}}}}});
    Editor e(f);
    ASSERT_TRUE(waitUntil([&] { return e->hasLoaded(); }));
    // The edits take A, B, D to A2, B, D, then A2, B after the removal, A2, B, C after the
    // addition, and B, C, A2 after moving the first entry to the last gap. The wait below includes
    // the name because it is changed last.
    e->setTimerName(0, "A2");
    e->setTimerDuration(1, 90s);
    e->remove(2);
    e->add(named("C"));
    e->reorder(0, 3);
    e->setName("Renamed");
    ASSERT_TRUE(waitUntil([&] {
        return e.storedNames() == std::vector<std::string>{"B", "C", "A2"} && (*f.fetch(kPath))["name"] == "Renamed";
    }));
    const db::Json stored = *f.fetch(kPath);
    EXPECT_EQ(stored.value("color", db::Json()), "teal");
    const db::Json& timers = stored["timers"];
    ASSERT_EQ(timers.size(), 3u);
    EXPECT_EQ(timers[0].size(), 3u);
    // The cue has moved with B from position 1 to 0, so unknown members follow their entry and not
    // its position.
    EXPECT_EQ(timers[0].value("cue", db::Json()), (db::Json{{"k", 1}}));
    EXPECT_EQ(timers[0].value("duration", db::Json()), 90000);
    // C was added at position 2, where D had been, and must not inherit D's "gone".
    EXPECT_EQ(timers[1].size(), 2u) << "a new entry has only its own members";
    EXPECT_EQ(timers[2].size(), 3u);
    EXPECT_EQ(timers[2].value("note", db::Json()), "x");
}
