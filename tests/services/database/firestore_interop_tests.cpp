// Our cloud client and the official Node client of the database, as two devices on one
// emulator: each reads what the other wrote, types and values intact.
#include "database_test_support.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/json_content.h"

#include <gmock/gmock.h>

namespace pacelark::testing {
namespace {

using db::Json;
using ::testing::IsEmpty;

// The peer client's typed form of a value (see tools/emulator/peer-client.js).
Json typed(const Json& value)
{
    // Each value becomes an object with one member, whose key names the type: true turns into
    // {"boolean": true}. Arrays and maps wrap their children the same way, at any depth.
    switch (value.type()) {
    case Json::value_t::null:
        return {{"null", true}};
    case Json::value_t::boolean:
        return {{"boolean", value}};
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // Integers travel as decimal text, since a JavaScript number holds them exactly only up to
        // 2^53. So 300000 becomes {"integer": "300000"}, which also keeps it apart from a double.
        return {{"integer", std::to_string(value.get<std::int64_t>())}};
    case Json::value_t::number_float:
        return {{"double", value}};
    case Json::value_t::string:
        return {{"string", value}};
    case Json::value_t::array: {
        Json elements = Json::array();
        for (const auto& element : value)
            elements.push_back(typed(element));
        return {{"array", elements}};
    }
    default: {
        Json members = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            members[it.key()] = typed(it.value());
        return {{"map", members}};
    }
    }
}

// Compares typed forms whatever the order of map keys.
nlohmann::json unordered(const Json& value)
{
    // nlohmann::json keeps object members sorted by key, so a trip through text drops the order
    // they had. Array order still counts.
    return nlohmann::json::parse(value.dump());
}

// The emulator is shared, so each test works in a project of its own and cannot see documents
// another test left there.
class FirestoreInterop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // database still null.
        try {
            emulator = &sharedEmulator();
        } catch (const std::exception& error) {
            GTEST_FAIL() << error.what();
        }
        database = std::make_unique<db::firestore::FirestoreDatabase>(emulatorEndpoint(*emulator, project));
    }

    std::string peer(const QStringList& arguments)
    {
        // The project goes in right after the command: {"get", path} is run as get, project, path.
        // The list must therefore hold at least the command.
        return runPeerClient(*emulator, QStringList{arguments[0], QString::fromStdString(project)} + arguments.mid(1));
    }

    EmulatorProcess* emulator = nullptr;
    std::string project = uniqueProjectId();
    std::unique_ptr<db::firestore::FirestoreDatabase> database;
};

// Gathers the values most easily lost on the way: non-ASCII text, an empty string, zero, a
// negative integer, null, and an empty array and map inside a list. Its keys are deliberately not
// relied on to be in sorted order.
const Json kMapForm = {
    {"name", "Keynote ✓"},
    {"timers", Json::array({{{"name", "Intro"}, {"duration", 300000}}, {{"name", ""}, {"duration", 0}}})},
    {"remaining_duration", -1500},
    {"started", nullptr},
    {"nested", {{"list", Json::array({nullptr, Json::array(), Json::object()})}}},
};

TEST_F(FirestoreInterop, TheOfficialClientReadsWhatWeWrite)
{
    runTask(database->set(doc("controllers/abc123/schedules/s1"), kMapForm));
    const auto theirs = Json::parse(peer({"get", "controllers/abc123/schedules/s1"}));
    EXPECT_EQ(unordered(theirs), unordered(typed(kMapForm)));
}

TEST_F(FirestoreInterop, WeReadAndHearWhatTheOfficialClientWrites)
{
    // The listen starts before the peer writes, so its first event is for the document as yet
    // unwritten and the second carries the peer's content.
    DocumentRecorder recorder;
    auto registration = database->listen(doc("controllers/abc123/schedules/s1"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(peer({"set", "controllers/abc123/schedules/s1", QString::fromStdString(typed(kMapForm).dump())}), "done");
    // What is read comes back with sorted keys, while kMapForm has "timers" before
    // "remaining_duration", so the expected value is sorted first.
    EXPECT_EQ(runTask(database->get(doc("controllers/abc123/schedules/s1"))), db::withSortedKeys(kMapForm));
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.back(), db::withSortedKeys(kMapForm));
    EXPECT_THAT(recorder.errors, IsEmpty());
}

TEST_F(FirestoreInterop, ValueTypesWeNeverWriteComeOutAsJson)
{
    // Written out by hand because typed() has no case that yields a timestamp, bytes or a
    // geopoint.
    const Json theirs = {{"map",
                          {{"ratio", {{"double", 0.5}}},
                           {"flag", {{"boolean", true}}},
                           {"when", {{"timestamp", "2024-01-02T03:04:05.123Z"}}},
                           {"blob", {{"bytes", "AAH/"}}},
                           {"place", {{"geopoint", Json::array({1.5, -2.5})}}},
                           {"timers", {{"array", Json::array({{{"double", 1.25}}})}}}}}};
    DocumentRecorder recorder;
    auto registration = database->listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    ASSERT_EQ(peer({"set", "controllers/abc123", QString::fromStdString(theirs.dump())}), "done");
    // Types without a JSON counterpart become an object with one double-underscored key, so the
    // geopoint [1.5, -2.5] is expected as latitude 1.5 and longitude -2.5. Doubles and booleans
    // stay plain values.
    const Json expected = {
        {"blob", {{"__bytes__", "AAH/"}}},
        {"flag", true},
        {"place", {{"__geopoint__", {{"latitude", 1.5}, {"longitude", -2.5}}}}},
        {"ratio", 0.5},
        {"timers", Json::array({1.25})},
        {"when", {{"__timestamp__", "2024-01-02T03:04:05.123Z"}}},
    };
    EXPECT_EQ(runTask(database->get(doc("controllers/abc123"))), expected);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.back(), expected);
}

}  // namespace
}  // namespace pacelark::testing
