// The cloud client recovers by itself: a listen whose target the server drops for a passing
// reason listens again, a dead connection is found by keepalive pings, and everything waiting
// tries again at once when the network comes back. The server here is scripted in-process.
#include "database_test_support.h"
#include "fake_firestore_server.h"
#include "services/database/firestore/firestore_database.h"
#include "stalling_proxy.h"

#include <gmock/gmock.h>

namespace pacelark::testing {
namespace {

using db::Json;
using db::ListenState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

constexpr const char* kProject = "demo-project";

std::string documentName(const std::string& path)
{
    return db::firestore::FirestoreEndpoint::emulatorAt("127.0.0.1:1", kProject).documentsRoot() + "/" + path;
}

FakeFirestoreServer::ListenScript snapshotThenOpen(std::int64_t value)
{
    return {[value](std::int32_t target) { return FakeFirestoreServer::snapshot(target, documentName("controllers/abc123"), value); },
            std::nullopt};
}

FakeFirestoreServer::ListenScript snapshotThenRemoval(std::int64_t value, grpc::StatusCode cause)
{
    return {[value, cause](std::int32_t target) {
                auto messages = FakeFirestoreServer::snapshot(target, documentName("controllers/abc123"), value);
                messages.push_back(FakeFirestoreServer::removal(target, cause));
                return messages;
            },
            std::nullopt};
}

// A listen's events, errors and states.
struct Recorder : DocumentRecorder {
    std::vector<ListenState> states;
    db::ListenStateCallback onState()
    {
        return [this](ListenState state) { states.push_back(state); };
    }
};

db::firestore::FirestoreEndpoint endpointAt(int port)
{
    auto endpoint = db::firestore::FirestoreEndpoint::emulatorAt("127.0.0.1:" + std::to_string(port), kProject);
    endpoint.maxChannelReconnectDelay = 200ms;
    return endpoint;
}

class FirestoreRecovery : public ::testing::Test {
protected:
    FakeClock clock;
    FakeFirestoreServer server;
};

TEST_F(FirestoreRecovery, ATargetRemovedForAPassingReasonIsListenedToAgainAndOnlyAPermanentOneEndsTheListen)
{
    db::firestore::FirestoreDatabase database(endpointAt(server.port()));

    // The server drops the target as overloaded, then serves it again.
    server.scriptListens({snapshotThenRemoval(1, grpc::StatusCode::UNAVAILABLE), snapshotThenOpen(2)});
    Recorder passing;
    auto first = database.listen(doc("controllers/abc123"), passing.onEvent(), passing.onError(), passing.onState());
    ASSERT_TRUE(waitUntil([&] { return passing.states.size() >= 2; }));
    ASSERT_TRUE(waitAdvancing(clock, [&] { return passing.events.size() >= 2; }));
    EXPECT_THAT(passing.events, ElementsAre(Json({{"v", 1}}), Json({{"v", 2}})));
    EXPECT_THAT(passing.states, ElementsAre(ListenState::Live, ListenState::Reconnecting, ListenState::Live));
    EXPECT_THAT(passing.errors, IsEmpty());
    first.cancel();

    // Refused for good: the listen ends with the server's reason and is not tried again.
    server.scriptListens({snapshotThenRemoval(3, grpc::StatusCode::PERMISSION_DENIED)});
    Recorder refused;
    const int streamsBefore = server.listensOpened();
    auto second = database.listen(doc("controllers/abc123"), refused.onEvent(), refused.onError(), refused.onState());
    ASSERT_TRUE(waitUntil([&] { return !refused.errors.empty(); }));
    clock.advance(5min);
    drainEvents();
    EXPECT_THAT(refused.states, ElementsAre(ListenState::Live, ListenState::Failed));
    EXPECT_EQ(server.listensOpened(), streamsBefore + 1);
    try {
        std::rethrow_exception(refused.errors.front());
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.code(), db::ErrorCode::PermissionDenied);
    }
}

TEST_F(FirestoreRecovery, ADeadConnectionIsFoundByKeepalivePingsLongBeforeTheIdleTimer)
{
    server.scriptListens({snapshotThenOpen(1)});
    StallingProxy proxy(server.port());
    auto endpoint = endpointAt(proxy.port());
    endpoint.keepaliveTime = 300ms;
    endpoint.keepaliveTimeout = 2s;
    db::firestore::FirestoreDatabase database(endpoint);
    Recorder recorder;
    auto registration = database.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError(), recorder.onState());
    ASSERT_TRUE(waitUntil([&] { return !recorder.states.empty(); }));

    // A quiet stream for many ping periods: the pings go on although no data does, and are
    // answered, so the connection stays up.
    waitUntil([] { return false; }, 2s);
    ASSERT_THAT(recorder.states, ElementsAre(ListenState::Live));

    // The path dies without a word to either end. The idle timer never fires here (the fake
    // clock stands still): only an unanswered ping can tell.
    proxy.stall();
    ASSERT_TRUE(waitUntil([&] { return recorder.states.back() == ListenState::Reconnecting; }, 10s));
    EXPECT_THAT(recorder.errors, IsEmpty());
}

TEST_F(FirestoreRecovery, TheNetworkIsFollowedFromTheFirstWaitToRetryAndWhenItIsBackEveryListenTriesAgainAtOnce)
{
    db::firestore::FirestoreOptions options;
    options.timing.backoff = {10min, 1.5, 10min, 0};  // a pause no test waits for
    options.followNetwork = true;
    db::firestore::FirestoreDatabase database(endpointAt(server.port()), options);
    EXPECT_FALSE(database.followsNetwork());
    server.scriptListens({{[](std::int32_t) { return std::vector<v1::ListenResponse>{}; }, grpc::Status(grpc::StatusCode::UNAVAILABLE, "offline")},
                          snapshotThenOpen(1)});
    Recorder recorder;
    auto registration = database.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError(), recorder.onState());
    ASSERT_TRUE(waitUntil([&] { return !recorder.states.empty(); }));
    ASSERT_EQ(recorder.states.back(), ListenState::Reconnecting);
    ASSERT_EQ(clock.nextDelay(), Duration(10min));
    EXPECT_TRUE(database.followsNetwork());

    database.retryNow();
    ASSERT_TRUE(waitUntil([&] { return recorder.states.back() == ListenState::Live; }));
    EXPECT_THAT(recorder.events, ElementsAre(Json({{"v", 1}})));
}

TEST_F(FirestoreRecovery, AnAggregationWithoutACountCountsNothing)
{
    db::firestore::FirestoreDatabase database(endpointAt(server.port()));
    v1::RunAggregationQueryResponse withCount;
    (*withCount.mutable_result()->mutable_aggregate_fields())["count"].set_integer_value(7);
    v1::RunAggregationQueryResponse withoutCount;
    withoutCount.mutable_read_time()->set_seconds(1'700'000'000);
    v1::RunAggregationQueryResponse nullCount;
    (*nullCount.mutable_result()->mutable_aggregate_fields())["count"].set_null_value(google::protobuf::NULL_VALUE);

    const struct {
        const char* what;
        std::vector<v1::RunAggregationQueryResponse> answer;
        std::int64_t count;
    } cases[] = {
        {"a count", {withCount}, 7},
        {"no result at all", {}, 0},
        {"a result without the count", {withoutCount}, 0},
        {"a null count", {nullCount}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answerAggregations(c.answer);
        EXPECT_EQ(runTask(database.count(collection("controllers"))), c.count);
    }
}

}  // namespace
}  // namespace pacelark::testing
