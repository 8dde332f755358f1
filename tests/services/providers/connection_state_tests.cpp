// The connection state reaches the providers as a value: a followed controller's listen and
// this device's unsent writes, through an outage of the cloud database.
#include "cloud_fixture.h"
#include "emulator_process.h"
#include "services/providers/connection_state.h"
#include "services/providers/controller_service.h"
#include "services/database/firestore/firestore_database.h"
#include "support/fake_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pacelark;
using namespace pacelark::testing;
using ::testing::ElementsAre;

namespace {

// Serves both as the stored document and, through MTimerController::fromMap, as the published
// record, so it must stay readable as a controller: a number for the duration and nulls for the
// rest.
const db::Json kStopped = {{"duration", 5000}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}};

// Caps the client's wait between reconnection attempts at 200 ms, so that the delay grown during
// the outage does not outlast the test's waits once the emulator is back.
std::unique_ptr<db::DocumentDatabase> openCloud(const EmulatorProcess& emulator)
{
    auto endpoint = db::firestore::FirestoreEndpoint::emulatorAt(emulator.hostPort(), db::kEmulatorProjectId);
    endpoint.maxChannelReconnectDelay = std::chrono::milliseconds(200);
    return std::make_unique<db::firestore::FirestoreDatabase>(endpoint);
}

// Every distinct value a provider's watchers are told of, in order.
template <typename P>
struct Seen {
    // The callback captures this, so a Seen must stay where it was built; it is neither copied nor
    // moved. The final true delivers the current value at once, which is why values.back() can be
    // read right after construction.
    Seen(state::Container& container, const std::shared_ptr<const P>& provider)
        : subscription(state::listen(
            container, provider, [this](auto*, const auto& next) { values.push_back(next); }, true))
    {
    }
    // Declared ahead of the subscription because the first value arrives while the subscription is
    // being made. Destruction runs the other way, so the callback ends before the vector it fills.
    std::vector<typename P::Value> values;
    state::Subscription subscription;
};

}  // namespace

TEST(ConnectionState, ControllerListenAndOwnWritesFollowAnOutageOfTheCloud)
{
    FakeClock clock;
    // Declared before the fixture, so the emulator outlives the database connected to it. Starting
    // it may throw, and the message then becomes the test's failure.
    std::unique_ptr<EmulatorProcess> emulator;
    try {
        emulator = std::make_unique<EmulatorProcess>();
    } catch (const std::exception& error) {
        GTEST_FAIL() << error.what();
    }
    CloudFixture f(openCloud(*emulator));
    f.put("controllers/abc123", kStopped);

    Seen listen(*f.container, controllerListenStateProvider(std::string("abc123")));
    Seen pending(*f.container, pendingWritesProvider);
    ASSERT_TRUE(waitUntil([&] { return listen.values.back() == db::ListenState::Live; }));

    emulator->kill();
    // The publish has to come after the outage is noticed; otherwise the write might still go out
    // and never show as pending.
    ASSERT_TRUE(waitUntil([&] { return listen.values.back() == db::ListenState::Reconnecting; }));
    // A publish made now waits in the queue and is counted.
    auto own = defaultTimerControllerProvider(std::string("abc123"));
    auto record = MTimerController::fromMap(kStopped);
    state::readNotifier(*f.container, own)->set(record);
    ASSERT_TRUE(waitUntil([&] { return pending.values.back() == 1u; }));

    emulator->restart();
    // Both conditions share one wait because the listen and the queued write may recover in either
    // order.
    ASSERT_TRUE(waitAdvancing(clock, [&] {
        return listen.values.back() == db::ListenState::Live && pending.values.back() == 0u;
    }));
    // The whole history is compared, so a repeated or passing extra state fails the test even when
    // the last one is right.
    EXPECT_THAT(listen.values, ElementsAre(db::ListenState::Connecting, db::ListenState::Live,
                                           db::ListenState::Reconnecting, db::ListenState::Live));
    EXPECT_THAT(pending.values, ElementsAre(0u, 1u, 0u));
}

TEST(ConnectionState, TheEmbeddedDatabaseIsLiveAndNeverHasPendingWrites)
{
    CloudFixture f;
    f.put("controllers/abc123", kStopped);
    Seen listen(*f.container, controllerListenStateProvider(std::string("abc123")));
    Seen pending(*f.container, pendingWritesProvider);
    ASSERT_TRUE(waitUntil([&] { return listen.values.back() == db::ListenState::Live; }));
    // Gives a write the chance to show up as pending or to disturb the listen. Nothing is expected
    // to change, so there is no condition to wait for, and the events are drained instead.
    f.put("controllers/abc123", kStopped);
    drainEvents();
    EXPECT_THAT(listen.values, ElementsAre(db::ListenState::Connecting, db::ListenState::Live));
    EXPECT_THAT(pending.values, ElementsAre(0u));
}
