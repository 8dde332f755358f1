// A controller on the local network as a display's database: read-only, and followed to a new
// address when it moves.
#include "database_test_support.h"
#include "services/database/share/lan_peer_database.h"
#include "share_fixture.h"

#include <gmock/gmock.h>

namespace pacelark::testing {
namespace {

using db::Json;
using ::testing::ElementsAre;

TEST(LanPeerDatabase, RefusesWritesWithoutAskingTheController)
{
    // The refusal has to come from the peer itself: each attempt must end with PermissionDenied,
    // not with a connection error or by running out its one second.
    db::share::LanPeerDatabase peer("127.0.0.1:9");
    // The unary plus turns each lambda into a plain function pointer. Without it the two have
    // different types and cannot share one braced list.
    for (auto* attempt : {+[](db::DocumentDatabase& d) { return d.set(doc("controllers/abc123"), {{"duration", 1}}); },
                          +[](db::DocumentDatabase& d) { return d.remove(doc("controllers/abc123")); }}) {
        try {
            runTask(attempt(peer), std::chrono::seconds(1));
            ADD_FAILURE() << "a write was taken";
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.code(), db::ErrorCode::PermissionDenied);
        }
    }
}

TEST(LanPeerDatabase, ListensFollowTheControllerToItsNewAddress)
{
    // Declared first so that it is destroyed last, after the peer whose waits it drives.
    FakeClock clock;
    SharedController share;
    std::string where = share.hostPort();
    std::vector<std::string> moves;
    // The first callback looks up the controller's current address and the second hears of a move.
    // The lookup reads where by reference, so it gives the old address until the test assigns the
    // new one.
    db::share::LanPeerDatabase peer(
        where, [&]() -> QCoro::Task<std::optional<std::string>> { co_return std::optional<std::string>(where); },
        [&](const std::string& address) { moves.push_back(address); });

    DocumentRecorder recorder;
    std::vector<db::ListenState> states;
    auto registration = peer.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError(),
                                    [&](db::ListenState state) { states.push_back(state); });
    // The document does not exist yet, so this first event is an empty one.
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() == 1; }));
    runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 1}}));
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() == 2; }));

    // The controller comes back on another port (its address changed); nothing answers at the old one.
    share.server.reset();
    // Port 0 lets the system choose a free port, so the address has to be read back from the new
    // server afterwards.
    share.server = std::make_unique<db::share::ShareServer>(
        *share.owner, kSharedId, std::vector<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}, 0);
    where = share.hostPort();
    ASSERT_TRUE(waitAdvancing(clock, [&] { return !moves.empty(); }, std::chrono::seconds(1)));
    // One move is reported once, however many attempts it took to reconnect.
    EXPECT_THAT(moves, ElementsAre(where));
    EXPECT_EQ(peer.address(), where);

    // Written only after the move, so a third event shows that the listen is now served from the
    // new address.
    runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 2}}));
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() == 3; }));
    // Gives a repeated event time to arrive before the exact list is compared.
    drainEvents();
    // Nothing heard twice across the move; reconnecting while the controller was away.
    EXPECT_THAT(recorder.events, ElementsAre(std::nullopt, Json({{"duration", 1}}), Json({{"duration", 2}})));
    EXPECT_TRUE(recorder.errors.empty());
    // A single Reconnecting is expected for the whole absence, not one for each failed attempt.
    EXPECT_THAT(states, ElementsAre(db::ListenState::Live, db::ListenState::Reconnecting, db::ListenState::Live));
}

}  // namespace
}  // namespace pacelark::testing
