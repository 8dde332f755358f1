#include "services/database/firestore/write_queue.h"

#include "support/fake_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <string>
#include <vector>

namespace pacelark::db::firestore {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

v1::Write setOf(const std::string& name, std::int64_t value)
{
    v1::Write write;
    write.mutable_update()->set_name(name);
    (*write.mutable_update()->mutable_fields())["v"].set_integer_value(value);
    return write;
}

// How one caller's write ended.
struct Outcome {
    bool done = false;
    std::optional<ErrorCode> error;
};

QCoro::Task<void> follow(Deferred<std::monostate> deferred, Outcome& outcome)
{
    try {
        co_await deferred;
    } catch (const DatabaseError& error) {
        outcome.error = error.code();
    }
    outcome.done = true;
}

class WriteQueueTest : public ::testing::Test {
protected:
    // Enqueues a write and follows its outcome.
    Outcome& write(const std::string& name, std::int64_t value)
    {
        outcomes.push_back(std::make_unique<Outcome>());
        tasks.push_back(follow(queue.enqueue(name, setOf(name, value)), *outcomes.back()));
        return *outcomes.back();
    }
    // Answers the write on the wire.
    void answer(std::optional<DatabaseError> error = std::nullopt)
    {
        ASSERT_FALSE(pending.empty());
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(error));
    }

    pacelark::testing::FakeClock clock;
    std::vector<std::string> sent;
    std::vector<std::function<void(std::optional<DatabaseError>)>> pending;
    WriteQueue queue{[this](const v1::Write& write, std::function<void(std::optional<DatabaseError>)> done) {
                         sent.push_back(write.update().name() + "="
                                        + std::to_string(write.update().fields().at("v").integer_value()));
                         pending.push_back(std::move(done));
                     },
                     BackoffPolicy{}};
    std::vector<std::unique_ptr<Outcome>> outcomes;
    std::vector<QCoro::Task<void>> tasks;
};

TEST_F(WriteQueueTest, SendsOneAtATimeInOrder)
{
    auto& first = write("a", 1);
    auto& second = write("b", 1);
    EXPECT_THAT(sent, ElementsAre("a=1"));
    answer();
    EXPECT_TRUE(first.done);
    EXPECT_FALSE(second.done);
    EXPECT_THAT(sent, ElementsAre("a=1", "b=1"));
    answer();
    EXPECT_TRUE(second.done);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(queue.waiting(), 0u);
}

TEST_F(WriteQueueTest, AWaitingWriteIsReplacedByTheLaterWriteOfItsDocument)
{
    write("a", 1);
    auto& older = write("b", 1);
    write("c", 1);
    auto& newer = write("b", 2);
    answer();
    answer();
    EXPECT_FALSE(older.done);
    answer();
    EXPECT_THAT(sent, ElementsAre("a=1", "c=1", "b=2"));
    EXPECT_TRUE(older.done);
    EXPECT_TRUE(newer.done);
}

TEST_F(WriteQueueTest, WritesThatCouldNotBeDeliveredWaitAndGoAgain)
{
    int waits = 0;
    queue.setOnRetryWait([&] { ++waits; });
    auto& outcome = write("a", 1);
    answer(DatabaseError(ErrorCode::Unavailable, "no connection"));
    EXPECT_EQ(waits, 1);
    write("b", 1);
    EXPECT_THAT(sent, ElementsAre("a=1"));  // b waits behind a
    ASSERT_TRUE(clock.nextDelay());
    EXPECT_GE(*clock.nextDelay(), Duration(500ms));
    EXPECT_LE(*clock.nextDelay(), Duration(1500ms));
    clock.advance(1500ms);
    EXPECT_THAT(sent, ElementsAre("a=1", "a=1"));
    answer(DatabaseError(ErrorCode::Unavailable, "no connection"));
    EXPECT_EQ(waits, 2);
    // Heard from the server: no need to wait out the pause.
    queue.retryNow();
    EXPECT_THAT(sent, ElementsAre("a=1", "a=1", "a=1"));
    answer();
    EXPECT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.error);
    EXPECT_THAT(sent, ElementsAre("a=1", "a=1", "a=1", "b=1"));
    answer();
}

TEST_F(WriteQueueTest, AnOverloadedServerGetsTheLongestPause)
{
    write("a", 1);
    answer(DatabaseError(ErrorCode::ResourceExhausted, "slow down"));
    ASSERT_TRUE(clock.nextDelay());
    EXPECT_GE(*clock.nextDelay(), Duration(30s));
    EXPECT_LE(*clock.nextDelay(), Duration(60s));
    clock.advance(60s);
    answer();
    EXPECT_EQ(queue.waiting(), 0u);
}

TEST_F(WriteQueueTest, ARejectedWriteCompletesWithTheServersErrorAndTheNextGoesOn)
{
    auto& rejected = write("a", 1);
    auto& next = write("b", 1);
    answer(DatabaseError(ErrorCode::PermissionDenied, "Missing or insufficient permissions."));
    EXPECT_TRUE(rejected.done);
    EXPECT_EQ(rejected.error, ErrorCode::PermissionDenied);
    EXPECT_THAT(sent, ElementsAre("a=1", "b=1"));
    answer(DatabaseError(ErrorCode::InvalidArgument, "bad value"));
    EXPECT_EQ(next.error, ErrorCode::InvalidArgument);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

}  // namespace
}  // namespace pacelark::db::firestore
