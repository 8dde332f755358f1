// A commit reaches the cloud as one Commit call: the server takes all of it, or refuses it (as
// its security rules do) and applies none of it, and every caller waiting on it learns why. The
// server here is in-process, with rules of the test's making.
#include "database_test_support.h"
#include "fake_firestore_server.h"
#include "services/database/firestore/firestore_database.h"

#include <gmock/gmock.h>

namespace pacelark::testing {
namespace {

using db::Json;
using ::testing::ElementsAre;
using ::testing::Key;

// How one caller's write ended.
struct Outcome {
    bool done = false;
    std::optional<db::ErrorCode> error;
};

QCoro::Task<void> follow(QCoro::Task<void> write, Outcome& outcome)
{
    try {
        co_await write;
    } catch (const db::DatabaseError& error) {
        outcome.error = error.code();
    }
    outcome.done = true;
}

std::vector<std::string> namesOf(const v1::CommitRequest& commit)
{
    std::vector<std::string> names;
    for (const auto& write : commit.writes()) {
        const std::string& name = write.has_update() ? write.update().name() : write.delete_();
        names.push_back(name.substr(name.find("/documents/") + 11));
    }
    return names;
}

TEST(FirestoreCommit, ABatchTheServerRefusesFailsEveryCallerAndAppliesNothing)
{
    FakeClock clock;
    FakeFirestoreServer server;
    // Rules that let a controller write its timer but not its cues.
    server.judgeCommits([](const v1::CommitRequest& commit) {
        for (const auto& name : namesOf(commit)) {
            if (name.ends_with("/cues/live"))
                return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "Missing or insufficient permissions.");
        }
        return grpc::Status::OK;
    });
    db::firestore::FirestoreDatabase database(db::firestore::FirestoreEndpoint::emulatorAt(server.hostPort(), "demo-project"));

    Outcome first, replaced, refused, next;
    std::vector<QCoro::Task<void>> writes;
    writes.push_back(follow(database.set(doc("controllers/other"), {{"v", 1}}), first));
    // Waits behind the first and is written over entirely by the commit after it.
    writes.push_back(follow(database.commit({{doc("controllers/abc123"), Json({{"v", 2}})},
                                             {doc("controllers/abc123/cues/live"), Json({{"m", "Welcome"}})}}),
                            replaced));
    writes.push_back(follow(database.commit({{doc("controllers/abc123/cues/live"), Json({{"m", "Wrap up"}})},
                                             {doc("controllers/abc123"), Json({{"v", 3}})},
                                             {doc("controllers/other"), std::nullopt}}),
                            refused));
    writes.push_back(follow(database.set(doc("controllers/next"), {{"v", 4}}), next));
    EXPECT_EQ(database.pendingWrites(), 3u) << "a commit counts once";

    ASSERT_TRUE(waitUntil([&] { return next.done; }));
    EXPECT_TRUE(first.done && !first.error);
    EXPECT_EQ(replaced.error, db::ErrorCode::PermissionDenied);
    EXPECT_EQ(refused.error, db::ErrorCode::PermissionDenied);
    EXPECT_FALSE(next.error) << "the queue goes on after a refusal";
    EXPECT_EQ(database.pendingWrites(), 0u);

    const auto commits = server.commits();
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_THAT(namesOf(commits[1]),
                ElementsAre("controllers/abc123/cues/live", "controllers/abc123", "controllers/other"))
        << "one Commit carries the whole batch";
    EXPECT_THAT(server.documents(), ElementsAre(Key(::testing::EndsWith("/controllers/next")),
                                                Key(::testing::EndsWith("/controllers/other"))));
}

}  // namespace
}  // namespace pacelark::testing
