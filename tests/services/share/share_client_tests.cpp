// A controller on the local network as a display's database: read-only, and followed to a new
// address when it moves.
#include "database_test_support.h"
#include "fake_firestore_server.h"
#include "services/database/clock_sync.h"
#include "services/share/client/share_client_database.h"
#include "services/share/server/shared_scope.h"
#include "share_fixture.h"

#include <gmock/gmock.h>

namespace pacelark::testing {
namespace {

using db::Json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

TEST(ShareClientDatabase, RefusesWritesWithoutAskingTheController)
{
    db::share::ShareClientDatabase peer("127.0.0.1:9");
    for (auto* attempt : {+[](db::DocumentDatabase& d) { return d.set(doc("controllers/abc123"), {{"duration", 1}}); },
                          +[](db::DocumentDatabase& d) { return d.remove(doc("controllers/abc123")); },
                          +[](db::DocumentDatabase& d) {
                              return d.commit({{doc("controllers/abc123"), Json({{"duration", 1}})},
                                               {doc("controllers/abc123/cues/live"), std::nullopt}});
                          }}) {
        try {
            runTask(attempt(peer), std::chrono::seconds(1));
            ADD_FAILURE() << "a write was taken";
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.code(), db::ErrorCode::PermissionDenied);
        }
    }
}

TEST(ShareClientDatabase, ListensFollowTheControllerToItsNewAddress)
{
    FakeClock clock;
    SharedController share;
    std::string where = share.hostPort();
    std::vector<std::string> moves;
    db::share::ShareClientDatabase peer(where, [&]() -> QCoro::Task<std::vector<std::string>> { co_return {where}; },
                                    {[&](const std::string& address) { moves.push_back(address); }, {}});

    DocumentRecorder recorder;
    std::vector<db::ListenState> states;
    auto registration = peer.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError(),
                                    [&](db::ListenState state) { states.push_back(state); });
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() == 1; }));
    runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 1}}));
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() == 2; }));

    // The controller comes back on another port (its address changed); nothing answers at the old one.
    share.server.reset();
    share.server = std::make_unique<db::share::ShareServer>(
        *share.owner, kSharedId, std::vector<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}, 0);
    where = share.hostPort();
    ASSERT_TRUE(waitAdvancing(clock, [&] { return !moves.empty(); }, std::chrono::seconds(1)));
    EXPECT_THAT(moves, ElementsAre(where));
    EXPECT_EQ(peer.address(), where);

    runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 2}}));
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() == 3; }));
    drainEvents();
    // Nothing heard twice across the move; reconnecting while the controller was away.
    EXPECT_THAT(recorder.events, ElementsAre(std::nullopt, Json({{"duration", 1}}), Json({{"duration", 2}})));
    EXPECT_TRUE(recorder.errors.empty());
    // From the first live state on (the fake clock runs ahead of a slow machine's first connection,
    // which may time out once before it).
    const auto firstLive = std::find(states.begin(), states.end(), db::ListenState::Live);
    EXPECT_THAT(std::vector(firstLive, states.end()),
                ElementsAre(db::ListenState::Live, db::ListenState::Reconnecting, db::ListenState::Live));
}

// A display that follows a controller, and meets something else at its address while the
// controller is away: another controller's share (which has no such document: NOT_FOUND), a
// share that refuses it (PERMISSION_DENIED), or a share that is going away (UNAVAILABLE). The
// controller is not there right now, nothing more: the display stays Reconnecting, keeps trying,
// and follows the controller again when it is back, at its typed address or, found through
// discovery, at a new one.
TEST(ShareClientDatabase, WaitsForTheControllerWhateverElseAnswersAtItsAddress)
{
    const struct {
        const char* meets;
        FakeFirestoreServer::ListenScript script;
    } others[] = {
        {"another controller",
         {[](std::int32_t target) { return std::vector{FakeFirestoreServer::removal(target, grpc::StatusCode::NOT_FOUND)}; },
          std::nullopt}},
        {"a refusal", {[](std::int32_t) { return std::vector<v1::ListenResponse>{}; }, grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "no")}},
        {"a share going away", {[](std::int32_t) { return std::vector<v1::ListenResponse>{}; }, grpc::Status(grpc::StatusCode::UNAVAILABLE, "gone")}},
    };
    for (const bool discovered : {false, true}) {
        for (const auto& other : others) {
            SCOPED_TRACE(std::string(other.meets) + (discovered ? ", found through discovery" : ", at a typed address"));
            FakeClock clock;
            SharedController share;
            const int port = share.server->port();
            std::string where = share.hostPort();
            db::share::ShareClientDatabase::Resolve resolve;
            if (discovered)
                resolve = [&]() -> QCoro::Task<std::vector<std::string>> { co_return {where}; };
            db::share::ShareClientDatabase peer(where, resolve);
            DocumentRecorder recorder;
            std::vector<db::ListenState> states;
            auto registration = peer.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError(),
                                            [&](db::ListenState state) { states.push_back(state); });
            runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 1}}));
            ASSERT_TRUE(waitAdvancing(clock, [&] { return !recorder.events.empty() && recorder.events.back() == Json({{"duration", 1}}); }));

            // The controller goes; something else answers at its address, to every try.
            share.server.reset();
            {
                FakeFirestoreServer elsewhere(port);
                elsewhere.scriptListens(std::vector<FakeFirestoreServer::ListenScript>(100, other.script));
                ASSERT_TRUE(waitAdvancing(clock, [&] { return elsewhere.listensOpened() >= 3; }, std::chrono::milliseconds(200)))
                    << "the display keeps trying";
            }
            // The controller is back: where it was when typed, elsewhere when found by discovery.
            share.server = std::make_unique<db::share::ShareServer>(
                *share.owner, kSharedId, std::vector<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}, discovered ? 0 : port);
            where = share.hostPort();
            runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 2}}));
            ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.back() == Json({{"duration", 2}}); },
                                      std::chrono::milliseconds(500)));
            EXPECT_TRUE(recorder.errors.empty());
            EXPECT_EQ(peer.address(), where);
            // Reconnecting while the controller was away, never failed, live again.
            EXPECT_THAT(states, Contains(db::ListenState::Reconnecting));
            EXPECT_THAT(states, Not(Contains(db::ListenState::Failed)));
            EXPECT_EQ(states.back(), db::ListenState::Live);
        }
    }
}

// Discovery that finds two services claiming the controller: one of them is not it, and there is
// no telling which; the display stays where it is and says so.
TEST(ShareClientDatabase, StaysWhereItIsWhenTwoServicesClaimTheController)
{
    FakeClock clock;
    SharedController share;
    const std::string first = share.hostPort();
    std::vector<std::string> answers;
    std::vector<std::string> moves;
    std::vector<bool> contested;
    db::share::ShareClientDatabase peer(
        first, [&]() -> QCoro::Task<std::vector<std::string>> { co_return answers; },
        {[&](const std::string& address) { moves.push_back(address); }, [&](bool c) { contested.push_back(c); }});
    DocumentRecorder recorder;
    auto registration = peer.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() == 1; }));

    // The controller restarts on another port, and another service claims its id too.
    share.server.reset();
    share.server = std::make_unique<db::share::ShareServer>(
        *share.owner, kSharedId, std::vector<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}, 0);
    answers = {share.hostPort(), "127.0.0.1:9"};
    contested.clear();  // lookups may have found nothing while the listen was starting
    ASSERT_TRUE(waitAdvancing(clock, [&] { return !contested.empty(); }, std::chrono::seconds(1)));
    EXPECT_TRUE(contested.back());
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(peer.address(), first);

    // Only the controller claims it now: the display moves there.
    answers = {share.hostPort()};
    ASSERT_TRUE(waitAdvancing(clock, [&] { return !moves.empty(); }, std::chrono::seconds(1)));
    EXPECT_FALSE(contested.back());
    EXPECT_THAT(moves, ElementsAre(share.hostPort()));
}

// Whatever answers at a controller's address is not trusted with the display's memory: a listen
// sent more documents than any controller has, or a message larger than any document, is
// dropped (and tried again after a long pause) rather than kept.
TEST(ShareClientDatabase, KeepsNoMoreFromAPeerThanAControllerSends)
{
    const std::string schedules = std::string("projects/") + db::share::kSharedProjectId
                                + "/databases/(default)/documents/controllers/abc123/schedules/";
    auto change = [&](std::int32_t target, int index, std::size_t bytes) {
        v1::ListenResponse response;
        auto* document = response.mutable_document_change();
        document->add_target_ids(target);
        document->mutable_document()->set_name(schedules + "s" + std::to_string(index));
        (*document->mutable_document()->mutable_fields())["name"].set_string_value(std::string(bytes, 'x'));
        return response;
    };
    const struct {
        const char* sends;
        std::function<std::vector<v1::ListenResponse>(std::int32_t)> messages;
    } floods[] = {
        {"more documents than any controller has",
         [&](std::int32_t target) {
             std::vector<v1::ListenResponse> messages;
             for (int i = 0; i < 1001; ++i)
                 messages.push_back(change(target, i, 8));
             return messages;
         }},
        {"a message larger than any document", [&](std::int32_t target) { return std::vector{change(target, 0, 3 << 20)}; }},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.sends);
        FakeClock clock;
        FakeFirestoreServer server;
        server.scriptListens({{flood.messages, std::nullopt}});
        db::share::ShareClientDatabase peer(server.hostPort());
        CollectionRecorder recorder;
        std::vector<db::ListenState> states;
        auto registration = peer.listenAll(collection("controllers/abc123/schedules"), recorder.onEvent(),
                                           recorder.onError(), [&](db::ListenState state) { states.push_back(state); });
        ASSERT_TRUE(waitUntil([&] { return !states.empty(); }));
        EXPECT_EQ(states.front(), db::ListenState::Reconnecting);
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_TRUE(recorder.errors.empty());
    }
}

// The controller's clock is what its share stamps its answers with; a display whose own clock
// is off learns by how much, from the reads it makes anyway.
TEST(ShareClientDatabase, ADisplayLearnsHowFarItsClockIsFromTheControllers)
{
    // One process plays both: the controller's clock (its "now") runs 5 s ahead of the local
    // clock that the display times its exchanges with.
    struct Ahead final : clock::Correction {
        Duration appliedOffset() const override { return -std::chrono::seconds(5); }
    };
    clock::setCorrection(std::make_shared<Ahead>());
    struct Restore {
        ~Restore() { clock::setCorrection(nullptr); }
    } restore;

    SharedController share;
    runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 1}}));
    db::share::ShareClientDatabase peer(share.hostPort());
    db::ClockSync sync(peer, db::ClockSync::Other::controller);
    DocumentRecorder recorder;
    const auto listen = peer.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(waitUntil([&] { return sync.estimate().has_value(); }));
    const auto estimate = *sync.estimate();
    EXPECT_LE(estimate.errorBound, std::chrono::milliseconds(500));
    EXPECT_LE(std::chrono::abs(estimate.offset + std::chrono::seconds(5)), estimate.errorBound + std::chrono::milliseconds(1));
    // What the settings say of it ("5.0 s behind the controller's"): to the tenth of a second.
    ASSERT_TRUE(sync.offset());
    EXPECT_EQ(sync.offset()->other, db::ClockSync::Other::controller);
    EXPECT_LT(std::chrono::abs(sync.offset()->offset + std::chrono::seconds(5)), std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace pacelark::testing
