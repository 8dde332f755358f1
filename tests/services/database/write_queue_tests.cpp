/*
 * Drives a write queue by hand, with a fake clock and a sender that never answers on its own, to
 * pin down what is sent, in what order, and when each caller hears back. A batch passed to
 * commit() goes to the queue, which calls the sender; the sender records it as text and keeps the
 * completion callback. answer() then hands a result to the oldest callback, which may finish
 * callers and put the next batch on the wire. Each caller's end is noted by a small coroutine, so
 * a test sees success, failure or still waiting.
 */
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

// Runs as far as the co_await at once, then again when the queue settles the result. The deferred
// is taken by value so it lives as long as the coroutine; outcome is a reference and has to
// outlive it.
QCoro::Task<void> follow(Deferred<std::monostate> deferred, Outcome& outcome)
{
    try {
        co_await deferred;
    } catch (const DatabaseError& error) {
        outcome.error = error.code();
    }
    // Reached after success and after a DatabaseError alike, so done alone does not mean the write
    // was taken.
    outcome.done = true;
}

// One batch as "document=value" writes.
using Batch = std::vector<std::pair<std::string, std::int64_t>>;

// A queue whose commits wait on the wire until the test answers them.
struct Wire {
    // Enqueues a write and follows its outcome.
    Outcome& write(const std::string& name, std::int64_t value) { return commit({{name, value}}); }
    // Enqueues a batch of writes and follows its outcome.
    Outcome& commit(const Batch& writes)
    {
        WriteBatch batch;
        for (const auto& [name, value] : writes)
            batch.push_back(setOf(name, value));
        // Each outcome has its own heap block: the coroutine and the test keep references to it
        // while this vector grows.
        outcomes.push_back(std::make_unique<Outcome>());
        tasks.push_back(follow(queue.enqueue(std::move(batch)), *outcomes.back()));
        return *outcomes.back();
    }
    // Answers the commit on the wire.
    void answer(std::optional<DatabaseError> error = std::nullopt)
    {
        ASSERT_FALSE(pending.empty());
        // Removed before the call, since done can send the next batch at once and so add to
        // pending.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(error));
    }

    std::vector<std::string> sent;
    // Declared, like sent, ahead of the queue, whose sender writes to both: they exist before it
    // and are destroyed after it.
    std::vector<std::function<void(std::optional<DatabaseError>)>> pending;
    // Each commit as "a=1", or "a=1+b=2" for a batch of two.
    WriteQueue queue{[this](const WriteBatch& batch, std::function<void(std::optional<DatabaseError>)> done) {
                         std::string commit;
                         for (const auto& write : batch) {
                             commit += (commit.empty() ? "" : "+") + write.update().name() + "="
                                 + std::to_string(write.update().fields().at("v").integer_value());
                         }
                         sent.push_back(commit);
                         pending.push_back(std::move(done));
                     },
                     BackoffPolicy{}};
    std::vector<std::unique_ptr<Outcome>> outcomes;
    std::vector<QCoro::Task<void>> tasks;
};

// The clock outlives the queue, whose retry timer it holds.
struct WithFakeClock {
    pacelark::testing::FakeClock clock;
};

// Bases are built in this order, so the clock stands before the queue inside Wire; as a member of
// this class it would come after.
class WriteQueueTest : public ::testing::Test, protected WithFakeClock, protected Wire {};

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
    // Goes to the back, behind c=1, rather than into the place of b=1.
    auto& newer = write("b", 2);
    answer();
    answer();
    // b=2 is on the wire by now, yet the caller it replaced hears nothing until that commit is
    // answered.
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
    // The longest pause allowed above, so the timer fires whatever delay was picked.
    clock.advance(1500ms);
    EXPECT_THAT(sent, ElementsAre("a=1", "a=1"));
    answer(DatabaseError(ErrorCode::Unavailable, "no connection"));
    EXPECT_EQ(waits, 2);
    // Heard from the server: no need to wait out the pause.
    queue.retryNow();
    EXPECT_THAT(sent, ElementsAre("a=1", "a=1", "a=1"));
    answer();
    EXPECT_TRUE(outcome.done);
    // The two failed attempts are not reported to the caller.
    EXPECT_FALSE(outcome.error);
    EXPECT_THAT(sent, ElementsAre("a=1", "a=1", "a=1", "b=1"));
    answer();
}

TEST_F(WriteQueueTest, AnOverloadedServerGetsTheLongestPause)
{
    write("a", 1);
    answer(DatabaseError(ErrorCode::ResourceExhausted, "slow down"));
    ASSERT_TRUE(clock.nextDelay());
    // Already after one failure, where an unreachable server gave at most 1.5 seconds.
    EXPECT_GE(*clock.nextDelay(), Duration(30s));
    EXPECT_LE(*clock.nextDelay(), Duration(60s));
    clock.advance(60s);
    // Also shows that a was sent again, as answer() fails when nothing is on the wire.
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

TEST_F(WriteQueueTest, AWaitingBatchIsReplacedOnlyByALaterOneThatWritesAllItsDocuments)
{
    struct Case {
        const char* what;
        std::vector<Batch> batches;            // made in order, the first going on the wire at once
        std::vector<std::string> sent;         // the commits that reach the server, in order
        std::vector<std::size_t> completedBy;  // for each batch, the commit whose answer completes it
    };
    // In the fifth case b=1+a=1 replaces a=1 and goes behind c=1, then a=2+b=2 replaces that in
    // turn. Three commits go out, and the last one completes batches 1, 3 and 4, which gives 0, 2,
    // 1, 2, 2.
    const Case cases[] = {
        {"a batch that writes every document of a waiting one replaces it",
         {{{"x", 0}}, {{"a", 1}, {"b", 1}}, {{"c", 2}, {"b", 2}, {"a", 2}}},
         {"x=0", "c=2+b=2+a=2"},
         {0, 1, 1}},
        {"a batch that writes only some of them goes after it",
         {{{"x", 0}}, {{"a", 1}, {"b", 1}}, {{"a", 2}}},
         {"x=0", "a=1+b=1", "a=2"},
         {0, 1, 2}},
        {"batches that overlap both go",
         {{{"x", 0}}, {{"a", 1}, {"b", 1}}, {{"b", 2}, {"c", 2}}},
         {"x=0", "a=1+b=1", "b=2+c=2"},
         {0, 1, 2}},
        {"a single write is replaced by a batch that writes its document",
         {{{"x", 0}}, {{"a", 1}}, {{"a", 2}, {"b", 2}}},
         {"x=0", "a=2+b=2"},
         {0, 1, 1}},
        {"replacements carry every caller along, the others keep their order",
         {{{"x", 0}}, {{"a", 1}}, {{"c", 1}}, {{"b", 1}, {"a", 1}}, {{"a", 2}, {"b", 2}}},
         {"x=0", "c=1", "a=2+b=2"},
         {0, 2, 1, 2, 2}},
        {"the batch on the wire is never replaced",
         {{{"a", 1}, {"b", 1}}, {{"b", 2}, {"a", 2}}},
         {"a=1+b=1", "b=2+a=2"},
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Wire wire;
        std::vector<Outcome*> outcomes;
        for (const auto& batch : c.batches)
            outcomes.push_back(&wire.commit(batch));
        // The batch on the wire is counted too: the first case makes three batches, one is
        // replaced, and 2 are left.
        EXPECT_EQ(wire.queue.waiting(), c.sent.size()) << "a batch counts once";
        for (std::size_t answered = 0; answered < c.sent.size(); ++answered) {
            wire.answer();
            for (std::size_t i = 0; i < outcomes.size(); ++i) {
                // With completedBy of 0, 2, 1, 2, 2, the second answer (answered is 1) must leave
                // batches 0 and 2 done and the other three open.
                EXPECT_EQ(outcomes[i]->done, c.completedBy[i] <= answered) << "batch " << i << ", commit " << answered;
                EXPECT_FALSE(outcomes[i]->error);
            }
        }
        EXPECT_EQ(wire.sent, c.sent);
        EXPECT_TRUE(wire.pending.empty());
        EXPECT_EQ(wire.queue.waiting(), 0u);
    }
}

TEST_F(WriteQueueTest, ARejectedBatchFailsEveryCallerItCarriesAndTheNextGoesOn)
{
    write("x", 0);
    auto& replaced = commit({{"a", 1}, {"b", 1}});
    auto& rejected = commit({{"b", 2}, {"a", 2}});
    auto& next = write("c", 1);
    answer();
    answer(DatabaseError(ErrorCode::PermissionDenied, "Missing or insufficient permissions."));
    // This batch was never sent itself; it gets the error of the one that replaced it.
    EXPECT_EQ(replaced.error, ErrorCode::PermissionDenied);
    EXPECT_EQ(rejected.error, ErrorCode::PermissionDenied);
    EXPECT_FALSE(next.done);
    EXPECT_THAT(sent, ElementsAre("x=0", "b=2+a=2", "c=1"));
    answer();
    EXPECT_TRUE(next.done);
    EXPECT_FALSE(next.error);
    EXPECT_EQ(clock.pendingTimers(), 0) << "a rejection is not retried";
}

}  // namespace
}  // namespace pacelark::db::firestore
