// The cloud client when the server goes away and comes back: listens resume, writes wait and
// arrive. Backoff and idle timers run on a fake clock, so nothing waits a real minute.
#include "database_test_support.h"
#include "services/database/firestore/firestore_database.h"

#include <gmock/gmock.h>

namespace pacelark::testing {
namespace {

using db::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

class FirestoreFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            emulator = std::make_unique<EmulatorProcess>();
        } catch (const std::exception& error) {
            GTEST_FAIL() << error.what();
        }
    }

    std::unique_ptr<db::firestore::FirestoreDatabase> open()
    {
        return std::make_unique<db::firestore::FirestoreDatabase>(emulatorEndpoint(*emulator, project));
    }

    // Writes through a client of its own, straight to a running emulator.
    void setFromAnotherClient(std::string_view path, Json content)
    {
        runTask(open()->set(doc(path), std::move(content)));
    }

    // Outlives every database of a test, whose timers it holds.
    FakeClock clock;
    std::unique_ptr<EmulatorProcess> emulator;
    std::string project = uniqueProjectId();
};

TEST_F(FirestoreFaults, ListenResumesAfterTheServerRestartsAndDeliversTheLatestDocument)
{
    auto database = open();
    DocumentRecorder recorder;
    auto registration = database->listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    setFromAnotherClient("controllers/abc123", {{"v", 1}});
    ASSERT_TRUE(recorder.waitFor(2));

    emulator->kill();
    emulator->restart();
    setFromAnotherClient("controllers/abc123", {{"v", 2}});
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 2u) << "reconnected before its backoff pause";

    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() >= 3; }));
    EXPECT_THAT(recorder.events, ElementsAre(std::nullopt, Json({{"v", 1}}), Json({{"v", 2}})));
    EXPECT_THAT(recorder.errors, IsEmpty());
}

TEST_F(FirestoreFaults, SetMadeWhileTheServerIsDownReachesItAfterTheRestart)
{
    auto database = open();
    runTask(database->set(doc("controllers/abc123"), {{"v", 1}}));
    emulator->kill();

    bool finished = false;
    const Json content = {{"v", 2}};
    // Named, so that what it captures outlives the coroutine's pauses.
    auto setLater = [&]() -> QCoro::Task<void> {
        co_await database->set(doc("controllers/abc123"), content);
        finished = true;
    };
    auto task = setLater();
    // The first attempt fails and a retry waits for its pause.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() == 1; }));
    EXPECT_FALSE(finished);
    EXPECT_EQ(database->pendingWrites(), 1u);

    emulator->restart();
    ASSERT_TRUE(waitAdvancing(clock, [&] { return finished; }));
    EXPECT_EQ(database->pendingWrites(), 0u);
    EXPECT_EQ(runTask(open()->get(doc("controllers/abc123"))), Json({{"v", 2}}));
}

TEST_F(FirestoreFaults, ListenCancelledWhileReconnectingNeverCallsBack)
{
    auto database = open();
    DocumentRecorder cancelled;
    auto registration = database->listen(doc("controllers/abc123"), cancelled.onEvent(), cancelled.onError());
    ASSERT_TRUE(cancelled.waitFor(1));

    emulator->kill();
    // The stream has closed when the idle timer gives way to a short reconnection pause.
    ASSERT_TRUE(waitUntil([&] { return clock.nextDelay() && *clock.nextDelay() <= Duration(1500ms); }));
    registration.cancel();
    EXPECT_EQ(clock.pendingTimers(), 0);

    emulator->restart();
    setFromAnotherClient("controllers/abc123", {{"v", 1}});
    DocumentRecorder control;
    auto controlDatabase = open();
    auto controlRegistration = controlDatabase->listen(doc("controllers/abc123"), control.onEvent(), control.onError());
    ASSERT_TRUE(control.waitFor(1));
    EXPECT_EQ(control.events.front(), Json({{"v", 1}}));
    for (int i = 0; i < 50; ++i) {
        clock.advance(6s);
        drainEvents();
    }
    EXPECT_EQ(cancelled.events.size(), 1u);
    EXPECT_THAT(cancelled.errors, IsEmpty());
}

TEST_F(FirestoreFaults, SilentStreamIsTakenForDeadAndReplaced)
{
    auto database = open();
    DocumentRecorder recorder;
    auto registration = database->listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));

    clock.advance(119s);
    setFromAnotherClient("controllers/abc123", {{"v", 1}});
    ASSERT_TRUE(recorder.waitFor(2));  // the stream is alive and its idle timer restarted

    clock.advance(120s);  // nothing heard for two minutes: the stream is dropped
    setFromAnotherClient("controllers/abc123", {{"v", 2}});
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 2u) << "the dropped stream still delivered";
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.size() >= 3; }));
    EXPECT_EQ(recorder.events.back(), Json({{"v", 2}}));
    EXPECT_THAT(recorder.errors, IsEmpty());
}

}  // namespace
}  // namespace pacelark::testing
