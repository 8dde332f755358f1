// The Listen protocol, message by message, including the parts the emulator never sends
// (resume tokens, existence filters, removals with a cause).
#include "services/database/firestore/watch_target_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pacelark::db::firestore {
namespace {

using Step = WatchTargetState::Step;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::_;

// The state under test follows kTarget; kOther marks changes that it must ignore.
constexpr std::int32_t kTarget = 2;
constexpr std::int32_t kOther = 4;

// Builds one target change. An empty id list makes it apply to all targets, and the read time is
// set only on request, because the two together mark a consistent point.
v1::ListenResponse targetChange(v1::TargetChange::TargetChangeType type, std::vector<std::int32_t> ids,
                                std::string token = {}, bool readTime = false)
{
    v1::ListenResponse response;
    auto* change = response.mutable_target_change();
    change->set_target_change_type(type);
    for (auto id : ids)
        change->add_target_ids(id);
    change->set_resume_token(token);
    // The tests depend on the field being present, not on its value.
    if (readTime)
        change->mutable_read_time()->set_seconds(1);
    return response;
}

// The consistent point: a change for no particular target, with a read time.
v1::ListenResponse globalNoChange(std::string token = {})
{
    return targetChange(v1::TargetChange::NO_CHANGE, {}, std::move(token), true);
}

// The first list names the targets the document now matches, the second those it has left. With
// only the second filled, the message takes the document out of a target even though it carries
// its content.
v1::ListenResponse documentChange(const std::string& name, std::int64_t value, std::vector<std::int32_t> ids,
                                  std::vector<std::int32_t> removed = {})
{
    v1::ListenResponse response;
    auto* change = response.mutable_document_change();
    change->mutable_document()->set_name(name);
    (*change->mutable_document()->mutable_fields())["v"].set_integer_value(value);
    for (auto id : ids)
        change->add_target_ids(id);
    for (auto id : removed)
        change->add_removed_target_ids(id);
    return response;
}

// GoogleTest builds a new fixture for each test, so each starts with a state that has seen no
// stream.
class WatchTargetStateTest : public ::testing::Test {
protected:
    // ADD, the documents, CURRENT and a consistent point: the first snapshot of a stream.
    Step initialSnapshot(std::vector<std::string> names, std::string token = {})
    {
        // Can be called again within a test to play a reconnect: what survives from the stream
        // before then depends on whether a resume token is held.
        state.beginStream();
        EXPECT_EQ(state.apply(targetChange(v1::TargetChange::ADD, {kTarget})), Step::None);
        for (const auto& name : names)
            EXPECT_EQ(state.apply(documentChange(name, 1, {kTarget})), Step::None);
        EXPECT_EQ(state.apply(targetChange(v1::TargetChange::CURRENT, {kTarget}, token)), Step::None);
        // The result is returned unchecked, so that each test asserts it; the steps before must
        // all give None.
        return state.apply(globalNoChange());
    }

    WatchTargetState state{kTarget};
};

TEST_F(WatchTargetStateTest, SnapshotComesOnlyAtAConsistentPointOnceCurrent)
{
    state.beginStream();
    state.apply(targetChange(v1::TargetChange::ADD, {kTarget}));
    state.apply(documentChange("a", 1, {kTarget}));
    EXPECT_EQ(state.apply(globalNoChange()), Step::None);  // not current yet
    state.apply(targetChange(v1::TargetChange::CURRENT, {kTarget}));
    // Document "a" has arrived but is held back: documents() shows the last snapshot, and there
    // has been none yet.
    EXPECT_THAT(state.documents(), IsEmpty());
    EXPECT_EQ(state.apply(targetChange(v1::TargetChange::NO_CHANGE, {kTarget}, {}, true)), Step::None);  // not global
    // Only now do both conditions hold: the target is current, and the change names no target and
    // has a read time.
    EXPECT_EQ(state.apply(globalNoChange()), Step::Snapshot);
    EXPECT_THAT(state.documents(), ElementsAre(Pair("a", _)));
}

TEST_F(WatchTargetStateTest, ResetStartsTheTargetOver)
{
    ASSERT_EQ(initialSnapshot({"a", "b"}), Step::Snapshot);
    // What the emulator sends after every change: RESET, the current documents, CURRENT.
    state.apply(targetChange(v1::TargetChange::RESET, {kTarget}, {}, true));
    // Only "b" is sent again, so "a" must disappear with the next snapshot although no message
    // deletes it.
    state.apply(documentChange("b", 2, {kTarget}));
    // The reset also took back the earlier CURRENT, so a consistent point alone is not enough.
    EXPECT_EQ(state.apply(globalNoChange()), Step::None);  // not current again yet
    state.apply(targetChange(v1::TargetChange::CURRENT, {kTarget}));
    EXPECT_EQ(state.apply(globalNoChange()), Step::Snapshot);
    ASSERT_THAT(state.documents(), ElementsAre(Pair("b", _)));
    // The first snapshot had the value 1, so 2 shows that the document is the one sent after the
    // reset.
    EXPECT_EQ(state.documents().at("b").fields().at("v").integer_value(), 2);
}

TEST_F(WatchTargetStateTest, DeletesRemovalsAndOtherTargetsApplyOnlyWhereTheySay)
{
    // Of the four documents, "a" is deleted, "b" removed and "c" changed so that it leaves the
    // target. The delete of "d" and the new "e" concern only kOther, so "d" alone remains.
    ASSERT_EQ(initialSnapshot({"a", "b", "c", "d"}), Step::Snapshot);
    v1::ListenResponse deleted;
    deleted.mutable_document_delete()->set_document("a");
    deleted.mutable_document_delete()->add_removed_target_ids(kTarget);
    v1::ListenResponse removed;
    removed.mutable_document_remove()->set_document("b");
    removed.mutable_document_remove()->add_removed_target_ids(kTarget);
    v1::ListenResponse elsewhere;
    elsewhere.mutable_document_delete()->set_document("d");
    elsewhere.mutable_document_delete()->add_removed_target_ids(kOther);
    // None of these messages makes a snapshot by itself; their effects show together at the
    // consistent point below.
    for (const auto& message : {deleted, removed, elsewhere, documentChange("c", 5, {}, {kTarget}),
                                documentChange("e", 1, {kOther})})
        EXPECT_EQ(state.apply(message), Step::None);
    EXPECT_EQ(state.apply(globalNoChange()), Step::Snapshot);
    EXPECT_THAT(state.documents(), ElementsAre(Pair("d", _)));
}

TEST_F(WatchTargetStateTest, ResumeTokenIsTheOneOfTheLastSnapshot)
{
    // The token comes with CURRENT and takes effect with the snapshot that follows it.
    ASSERT_EQ(initialSnapshot({"a"}, "token-1"), Step::Snapshot);
    EXPECT_EQ(state.resumeToken(), "token-1");
    // A token that arrives without a snapshot after it is not kept.
    state.apply(targetChange(v1::TargetChange::NO_CHANGE, {kTarget}, "token-2"));
    EXPECT_EQ(state.resumeToken(), "token-1");

    // Resuming: the server sends only what changed, on top of the last snapshot.
    state.beginStream();
    // Document "a" is not sent again. It has to come from the last snapshot, which the held token
    // allows the stream to build on.
    state.apply(documentChange("b", 1, {kTarget}));
    state.apply(targetChange(v1::TargetChange::CURRENT, {kTarget}, "token-3"));
    EXPECT_EQ(state.apply(globalNoChange()), Step::Snapshot);
    EXPECT_THAT(state.documents(), ElementsAre(Pair("a", _), Pair("b", _)));
    EXPECT_EQ(state.resumeToken(), "token-3");
}

TEST_F(WatchTargetStateTest, FreshStreamWithoutTokenForgetsDocumentsDeletedMeanwhile)
{
    // No token is given, so the second stream has nothing to resume and must start from an empty
    // set. Otherwise "a" would stay, as the second stream never mentions it.
    ASSERT_EQ(initialSnapshot({"a", "b"}), Step::Snapshot);
    ASSERT_EQ(initialSnapshot({"b"}), Step::Snapshot);
    EXPECT_THAT(state.documents(), ElementsAre(Pair("b", _)));
}

TEST_F(WatchTargetStateTest, ExistenceFilterMismatchDropsTheTokenAndListensAgain)
{
    ASSERT_EQ(initialSnapshot({"a", "b"}, "token-1"), Step::Snapshot);
    v1::ListenResponse filter;
    filter.mutable_filter()->set_target_id(kTarget);
    // The filter carries the number of documents the server counts for the target. Two agrees with
    // "a" and "b", so nothing happens and the token stays.
    filter.mutable_filter()->set_count(2);
    EXPECT_EQ(state.apply(filter), Step::None);
    EXPECT_EQ(state.resumeToken(), "token-1");
    // One document fewer than are held: the count does not say which one is gone, so the set can
    // be put right only by listening from the start.
    filter.mutable_filter()->set_count(1);
    EXPECT_EQ(state.apply(filter), Step::Relisten);
    // A token kept here would make the next stream build on the set just found to be wrong.
    EXPECT_EQ(state.resumeToken(), "");
    // The listen starts over: only what the server sends now counts.
    ASSERT_EQ(initialSnapshot({"a"}), Step::Snapshot);
    EXPECT_THAT(state.documents(), ElementsAre(Pair("a", _)));
}

TEST_F(WatchTargetStateTest, RemovalWithACauseFailsTheListenOnlyWhenTheCauseCannotPass)
{
    ASSERT_EQ(initialSnapshot({"a"}, "token-1"), Step::Snapshot);
    // The removal of another target changes nothing, even without a cause.
    EXPECT_EQ(state.apply(targetChange(v1::TargetChange::REMOVE, {kOther})), Step::None);
    auto removedWith = [&](ErrorCode code) {
        auto removed = targetChange(v1::TargetChange::REMOVE, {kTarget});
        // The cast puts the error code's number straight into the cause, and the check of error()
        // below expects the same code back.
        removed.mutable_target_change()->mutable_cause()->set_code(static_cast<int>(code));
        removed.mutable_target_change()->mutable_cause()->set_message("removed");
        return removed;
    };
    // Overloaded or unreachable for a moment: listen afresh after a pause.
    EXPECT_EQ(state.apply(removedWith(ErrorCode::Unavailable)), Step::Retry);
    EXPECT_EQ(state.resumeToken(), "") << "the removed target's token is not resumed";
    // Applied to the same state with no new stream between, so the different result comes from the
    // cause alone. Permission does not return by waiting, hence Failed and not Retry.
    EXPECT_EQ(state.apply(removedWith(ErrorCode::PermissionDenied)), Step::Failed);
    ASSERT_TRUE(state.error());
    EXPECT_EQ(state.error()->code(), ErrorCode::PermissionDenied);
    // Without a cause the server merely dropped the target: listen again.
    EXPECT_EQ(state.apply(targetChange(v1::TargetChange::REMOVE, {kTarget})), Step::Relisten);
}

}  // namespace
}  // namespace pacelark::db::firestore
