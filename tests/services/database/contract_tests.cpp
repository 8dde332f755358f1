// The behaviour every document database gives, checked against each implementation: the
// embedded SQLite database, Firestore (through the emulator), and, for reading and listening, a
// controller's embedded database shared on the local network and read through our cloud client.
#include "database_test_support.h"
#include "share_fixture.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/json_content.h"
#include "services/database/sqlite/sqlite_database.h"
#include "support/temp_dirs.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <map>

namespace pacelark::testing {
namespace {

using db::Document;
using db::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A database under test: the one the tests read and listen through, and the one that takes
// their writes. They are the same, except for a share, whose documents only their owner writes.
struct OpenBackend {
    std::unique_ptr<SharedController> share;
    std::unique_ptr<db::DocumentDatabase> reader;
    db::DocumentDatabase* writer = nullptr;
};

struct Backend {
    std::string name;
    std::function<OpenBackend()> open;
};

void PrintTo(const Backend& backend, std::ostream* out)
{
    *out << backend.name;
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param.name;
}

OpenBackend alone(std::unique_ptr<db::DocumentDatabase> database)
{
    OpenBackend backend;
    backend.reader = std::move(database);
    backend.writer = backend.reader.get();
    return backend;
}

Backend sqliteBackend()
{
    return {"Sqlite", [] { return alone(std::make_unique<db::SqliteDatabase>(freshTempDir() + "/documents.sqlite3")); }};
}

Backend firestoreBackend()
{
    return {"Firestore", [] {
                return alone(std::make_unique<db::firestore::FirestoreDatabase>(
                    emulatorEndpoint(sharedEmulator(), uniqueProjectId())));
            }};
}

Backend shareBackend()
{
    return {"Share", [] {
                OpenBackend backend;
                backend.share = std::make_unique<SharedController>();
                backend.reader = backend.share->connect();
                backend.writer = backend.share->owner.get();
                return backend;
            }};
}

class DatabaseContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        try {
            backend = GetParam().open();
        } catch (const std::exception& error) {
            GTEST_FAIL() << error.what();
        }
        database = backend.reader.get();
    }

    std::optional<Json> get(std::string_view path) { return runTask(database->get(doc(path))); }
    void set(std::string_view path, Json content) { runTask(backend.writer->set(doc(path), std::move(content))); }
    void remove(std::string_view path) { runTask(backend.writer->remove(doc(path))); }
    void commit(std::vector<db::DocumentWrite> writes) { runTask(backend.writer->commit(std::move(writes))); }

    OpenBackend backend;
    db::DocumentDatabase* database = nullptr;
};

// Writing and counting, which a share does not offer.
class DatabaseWriteContract : public DatabaseContract {};

db::DocumentWrite put(std::string_view path, Json content)
{
    return {doc(path), std::move(content)};
}

db::DocumentWrite erase(std::string_view path)
{
    return {doc(path), std::nullopt};
}

TEST_P(DatabaseContract, SetGetAndRemoveOneDocument)
{
    EXPECT_EQ(get("controllers/abc123"), std::nullopt);
    set("controllers/abc123", {{"duration", 60000}, {"started", nullptr}});
    EXPECT_EQ(get("controllers/abc123"), Json({{"duration", 60000}, {"started", nullptr}}));
    remove("controllers/abc123");
    EXPECT_EQ(get("controllers/abc123"), std::nullopt);
    // Deleting what is not there succeeds.
    remove("controllers/abc123");
}

TEST_P(DatabaseContract, SetReplacesTheWholeDocument)
{
    set("controllers/abc123/schedules/s1", {{"name", "Talk"}, {"timers", Json::array({{{"duration", 1}}})}});
    set("controllers/abc123/schedules/s1", {{"name", "Renamed"}});
    EXPECT_EQ(get("controllers/abc123/schedules/s1"), Json({{"name", "Renamed"}}));
}

TEST_P(DatabaseContract, ValuesComeBackExactlyWithKeysInOrder)
{
    // The emulator keeps integers as JavaScript numbers, exact up to 2^53; the full 64-bit range
    // is checked where values are encoded.
    constexpr std::int64_t kLargest = (std::int64_t{1} << 53) - 1;
    const Json written = {
        {"zeta", 1},
        {"alpha", Json::array({-5, "text", nullptr, Json::array(), Json::object(), Json::array({1, Json::array({2})})})},
        {"nested", {{"b", {{"deeper", nullptr}}}, {"a", -kLargest}}},
        {"max", kLargest},
        {"negative", -1},
        {"empty text", ""},
        {"unicode ✓", "Grüße, 世界 🎉"},
        {"flag", true},
        {"ratio", 0.25},
        {"nothing", nullptr},
    };
    set("controllers/abc123/schedules/values", written);
    const auto read = get("controllers/abc123/schedules/values");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, db::withSortedKeys(written));
    EXPECT_EQ(read->begin().key(), "alpha");
    EXPECT_EQ(read->at("nested").begin().key(), "a");
}

TEST_P(DatabaseWriteContract, RejectsContentThatIsNotADocument)
{
    for (const Json& bad : {Json::array({1}), Json("text"), Json({{"big", std::numeric_limits<std::uint64_t>::max()}}),
                            Json({{"broken", std::string("\xff\xfe")}})}) {
        try {
            runTask(database->set(doc("values/bad"), bad));
            ADD_FAILURE() << "accepted " << bad.dump(-1, ' ', false, Json::error_handler_t::replace);
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.code(), db::ErrorCode::InvalidArgument);
        }
    }
    EXPECT_EQ(get("values/bad"), std::nullopt);
}

// The commits here write a controller and documents of its schedules, which a share serves too.
TEST_P(DatabaseContract, ACommitAppliesEveryWriteInOrder)
{
    set("controllers/abc123/schedules/s1", {{"name", "Talk"}});
    set("controllers/abc123/schedules/old", {{"name", "Old"}});
    commit({put("controllers/abc123", {{"duration", 60000}}), put("controllers/abc123/schedules/s1", {{"name", "Renamed"}}),
            erase("controllers/abc123/schedules/old"), put("controllers/abc123/schedules/brief", {{"name", "Brief"}}),
            erase("controllers/abc123/schedules/brief"), put("controllers/abc123", {{"duration", 30000}})});
    EXPECT_EQ(get("controllers/abc123"), Json({{"duration", 30000}}));
    EXPECT_EQ(get("controllers/abc123/schedules/s1"), Json({{"name", "Renamed"}}));
    EXPECT_EQ(get("controllers/abc123/schedules/old"), std::nullopt);
    EXPECT_EQ(get("controllers/abc123/schedules/brief"), std::nullopt);

    auto empty = backend.writer->commit({});
    EXPECT_TRUE(empty.isReady()) << "an empty commit completes at once";
    runTask(std::move(empty));
}

// Rounds of commits that keep one rule: "a" holds the round, and "b" holds it too in odd rounds
// and is missing in even ones.
std::vector<db::DocumentWrite> round(std::string_view folder, int n)
{
    const std::string a = std::string(folder) + "/a";
    const std::string b = std::string(folder) + "/b";
    return {put(a, {{"n", n}}), n % 2 == 1 ? put(b, {{"n", n}}) : erase(b)};
}

TEST_P(DatabaseContract, ACollectionListenSeesACommitWhole)
{
    constexpr int kRounds = 6;
    CollectionRecorder recorder;
    auto registration =
        database->listenAll(collection("controllers/abc123/schedules"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    for (int n = 1; n <= kRounds; ++n)
        commit(round("controllers/abc123/schedules", n));
    ASSERT_TRUE(waitUntil([&] {
        return !recorder.events.back().empty() && recorder.events.back().front().data == Json({{"n", kRounds}});
    }));
    int last = 0;
    for (const auto& event : recorder.events) {
        if (event.empty() && last == 0)
            continue;
        ASSERT_FALSE(event.empty());
        const int n = event.front().data.at("n");
        std::vector<Document> whole{{"a", {{"n", n}}}};
        if (n % 2 == 1)
            whole.push_back({"b", {{"n", n}}});
        EXPECT_EQ(event, whole) << "part of a commit";
        EXPECT_GE(n, last);
        last = n;
    }
    EXPECT_THAT(recorder.errors, IsEmpty());
}

// Reads `other` once a listen has shown round `shown`, and records the round it holds.
QCoro::Task<void> readOther(db::DocumentDatabase* database, std::string other, int shown,
                            std::vector<std::pair<int, int>>* pairs)
{
    const auto path = doc(other);
    const auto content = co_await database->get(path);
    pairs->emplace_back(shown, content ? content->at("n").get<int>() : 0);
}

TEST_P(DatabaseContract, OnceADocumentListenShowsACommitItsOtherWritesCanBeRead)
{
    constexpr int kRounds = 6;
    const std::string timer = "controllers/abc123";
    const std::string schedule = "controllers/abc123/schedules/s1";
    // (the round one listen showed, the round the other document held when read just after)
    std::vector<std::pair<int, int>> pairs;
    std::vector<QCoro::Task<void>> reads;
    std::map<std::string, int> shown;
    auto follow = [&](const std::string& path, const std::string& other) {
        return database->listen(
            doc(path),
            [&, path, other](std::optional<Json> content) {
                if (!content)
                    return;
                shown[path] = content->at("n").get<int>();
                reads.push_back(readOther(database, other, shown[path], &pairs));
            },
            [](std::exception_ptr) { ADD_FAILURE() << "the listen failed"; });
    };
    auto timerListen = follow(timer, schedule);
    auto scheduleListen = follow(schedule, timer);
    drainEvents();
    for (int n = 1; n <= kRounds; ++n)
        commit({put(timer, {{"n", n}}), put(schedule, {{"n", n}})});
    ASSERT_TRUE(waitUntil([&] {
        return shown[timer] == kRounds && shown[schedule] == kRounds && pairs.size() == reads.size();
    }));
    for (const auto& [seen, read] : pairs)
        EXPECT_GE(read, seen) << "one write of a commit could be seen without the other";
}

TEST_P(DatabaseWriteContract, ACommitWithAnInvalidWriteFailsAndWritesNothing)
{
    set("controllers/abc123", {{"duration", 1}});
    set("controllers/keep", {{"duration", 2}});
    for (const Json& bad : {Json::array({1}), Json({{"big", std::numeric_limits<std::uint64_t>::max()}})}) {
        try {
            commit({put("controllers/abc123", {{"duration", 3}}), erase("controllers/keep"),
                    put("controllers/abc123/cues/live", {{"message", "Wrap up"}}), put("controllers/bad", bad)});
            ADD_FAILURE() << "accepted " << bad.dump();
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.code(), db::ErrorCode::InvalidArgument);
        }
    }
    EXPECT_EQ(get("controllers/abc123"), Json({{"duration", 1}}));
    EXPECT_EQ(get("controllers/keep"), Json({{"duration", 2}}));
    EXPECT_EQ(get("controllers/abc123/cues/live"), std::nullopt);
    EXPECT_EQ(get("controllers/bad"), std::nullopt);
    EXPECT_EQ(database->pendingWrites(), 0u);
}

TEST_P(DatabaseContract, DocumentListenSeesMissingCreatedChangedAndDeleted)
{
    DocumentRecorder recorder;
    auto registration = database->listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    set("controllers/abc123", {{"duration", 1000}});
    ASSERT_TRUE(recorder.waitFor(2));
    set("controllers/abc123", {{"duration", 2000}});
    ASSERT_TRUE(recorder.waitFor(3));
    remove("controllers/abc123");
    ASSERT_TRUE(recorder.waitFor(4));
    EXPECT_THAT(recorder.events, ElementsAre(std::nullopt, Json({{"duration", 1000}}), Json({{"duration", 2000}}), std::nullopt));
    EXPECT_THAT(recorder.errors, IsEmpty());
}

TEST_P(DatabaseContract, CollectionListenSeesCreateChangeAndDelete)
{
    CollectionRecorder recorder;
    auto registration = database->listenAll(collection("controllers/abc123/schedules"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    set("controllers/abc123/schedules/b", {{"name", "B"}});
    ASSERT_TRUE(recorder.waitFor(2));
    set("controllers/abc123/schedules/a", {{"name", "A"}});
    ASSERT_TRUE(recorder.waitFor(3));
    set("controllers/abc123/schedules/b", {{"name", "B2"}});
    ASSERT_TRUE(recorder.waitFor(4));
    remove("controllers/abc123/schedules/a");
    ASSERT_TRUE(recorder.waitFor(5));
    // Writes elsewhere are not changes of this collection.
    set("controllers/abc123", {{"duration", 1}});
    set("controllers/other1/schedules/a", {{"name", "elsewhere"}});
    set("controllers/abc123/schedules/b/deeper/x", {{"name", "below"}});
    drainEvents();
    EXPECT_THAT(recorder.events,
                ElementsAre(IsEmpty(), ElementsAre(Document{"b", {{"name", "B"}}}),
                            ElementsAre(Document{"a", {{"name", "A"}}}, Document{"b", {{"name", "B"}}}),
                            ElementsAre(Document{"a", {{"name", "A"}}}, Document{"b", {{"name", "B2"}}}),
                            ElementsAre(Document{"b", {{"name", "B2"}}})));
    EXPECT_THAT(recorder.errors, IsEmpty());
}

TEST_P(DatabaseContract, CancelledListensNeverCallBack)
{
    DocumentRecorder control;
    DocumentRecorder cancelled;
    DocumentRecorder cancelledInside;
    DocumentRecorder destroyed;
    auto controlRegistration = database->listen(doc("controllers/abc123"), control.onEvent(), control.onError());
    auto registration = database->listen(doc("controllers/abc123"), cancelled.onEvent(), cancelled.onError());
    db::ListenRegistration inside;
    inside = database->listen(
        doc("controllers/abc123"),
        [&](std::optional<Json> event) {
            cancelledInside.events.push_back(std::move(event));
            inside.cancel();
        },
        cancelledInside.onError());
    auto scoped = std::make_unique<db::ListenRegistration>(
        database->listen(doc("controllers/abc123"), destroyed.onEvent(), destroyed.onError()));
    ASSERT_TRUE(control.waitFor(1));
    ASSERT_TRUE(waitUntil([&] {
        return cancelled.events.size() == 1 && cancelledInside.events.size() == 1 && destroyed.events.size() == 1;
    }));

    registration.cancel();
    scoped.reset();
    set("controllers/abc123", {{"duration", 1}});
    ASSERT_TRUE(control.waitFor(2));
    drainEvents();
    EXPECT_EQ(destroyed.events.size(), 1u);
    EXPECT_EQ(cancelled.events.size(), 1u);
    EXPECT_EQ(cancelledInside.events.size(), 1u);
    EXPECT_FALSE(inside.active());
}

// Documents directly in a collection, beside documents elsewhere.
void writeNeighbours(const std::function<void(std::string_view, Json)>& set)
{
    set("controllers/abc123/schedules/s2", {{"name", "Two"}});
    set("controllers/abc123/schedules/s1", {{"name", "One"}});
    set("controllers/abc123/schedules/s1/notes/n", {{"name", "deeper"}});
    set("controllers/other1/schedules/s3", {{"name", "Elsewhere"}});
    set("controllers/abc123", {{"duration", 5}});
    set("controllers/zzz999", {{"duration", 6}});
}

TEST_P(DatabaseContract, GetAllSeesOnlyTheDirectDocuments)
{
    EXPECT_THAT(runTask(database->getAll(collection("controllers/abc123/schedules"))), IsEmpty());
    writeNeighbours([this](std::string_view path, Json content) { set(path, std::move(content)); });
    EXPECT_THAT(runTask(database->getAll(collection("controllers/abc123/schedules"))),
                ElementsAre(Document{"s1", {{"name", "One"}}}, Document{"s2", {{"name", "Two"}}}));
}

TEST_P(DatabaseWriteContract, CountSeesOnlyTheDirectDocuments)
{
    EXPECT_EQ(runTask(database->count(collection("controllers"))), 0);
    writeNeighbours([this](std::string_view path, Json content) { set(path, std::move(content)); });
    EXPECT_EQ(runTask(database->count(collection("controllers/abc123/schedules"))), 2);
    // other1 has schedules but no controller document of its own.
    EXPECT_EQ(runTask(database->count(collection("controllers"))), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseContract,
                         ::testing::Values(sqliteBackend(), firestoreBackend(), shareBackend()), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseWriteContract, ::testing::Values(sqliteBackend(), firestoreBackend()),
                         backendName);

}  // namespace
}  // namespace pacelark::testing
