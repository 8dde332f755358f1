// A controller's documents shared on the local network: what a peer can read and hear, what it
// cannot reach, and what one peer can hold.
#include "database_test_support.h"
#include "services/database/wire/value_codec.h"
#include "services/share/server/call_outbox.h"
#include "services/peer_limits/network_addresses.h"
#include "services/share/client/share_address.h"
#include "services/share/server/shared_scope.h"
#include "share_fixture.h"
#include "share_raw_client.h"

#include <gmock/gmock.h>
#include <google/protobuf/util/time_util.h>

namespace pacelark::testing {
namespace {

using db::Json;
using ::testing::ElementsAre;

// The `database` of the requests below, and the start of each full document name. A document's
// name must lie under the same root as the request's `database`, so both are built from this one
// string.
const std::string kRoot = std::string("projects/") + db::share::kSharedProjectId + "/databases/(default)";
// No slash at the end: nameOf adds it, and describe cuts this prefix and one character more to get
// back to the path.
const std::string kDocuments = kRoot + "/documents";

// Joins the path as it stands, with no check, escaping or resolving of "..", so that a test can
// put a malformed path on the wire and the server sees exactly that.
std::string nameOf(const std::string& path)
{
    return kDocuments + "/" + path;
}

// A request to follow one document by its full name. The id is the caller's choice and comes back
// in the target changes: a refused target 3 is answered with "REMOVE 3 cause 5". With a token from
// an earlier stream the target resumes instead of starting over.
v1::ListenRequest addDocumentTarget(const std::string& name, std::int32_t id, const std::string& token = {})
{
    v1::ListenRequest request;
    request.set_database(kRoot);
    auto* target = request.mutable_add_target();
    target->mutable_documents()->add_documents(name);
    target->set_target_id(id);
    // The token is a member of a oneof, which counts as set even when given an empty value.
    // Skipping the call leaves the target with no resume point at all.
    if (!token.empty())
        target->set_resume_token(token);
    return request;
}

// A request to follow the schedules of the own controller as a query: the parent is the controller
// document, the collection id a single segment. `all_descendants` stays false, so this asks for
// direct children, which is the form of query the share accepts.
v1::ListenRequest addSchedulesTarget(std::int32_t id, const std::string& token = {})
{
    v1::ListenRequest request;
    request.set_database(kRoot);
    auto* target = request.mutable_add_target();
    target->mutable_query()->set_parent(nameOf("controllers/abc123"));
    target->mutable_query()->mutable_structured_query()->add_from()->set_collection_id("schedules");
    target->set_target_id(id);
    if (!token.empty())
        target->set_resume_token(token);
    return request;
}

// A NO_CHANGE that names no target and carries a read time: in the Listen protocol this says that
// what was sent so far is consistent as of that time. CURRENT is no mark, as it has another type
// and names its target. A heartbeat has the same form and so counts as a mark too.
bool isSnapshotMark(const v1::ListenResponse& response)
{
    return response.has_target_change() && response.target_change().target_change_type() == v1::TargetChange::NO_CHANGE
        && response.target_change().target_ids().empty() && response.target_change().has_read_time();
}

// Counts from the start of the stream, not since the last wait. Tests wait for the first, second,
// third mark by total, so a mark that came in before the wait began is not missed.
std::size_t snapshotMarks(const std::vector<v1::ListenResponse>& responses)
{
    return std::count_if(responses.begin(), responses.end(), isSnapshotMark);
}

// One line per response, so that a whole exchange reads as one expectation.
std::vector<std::string> describe(const std::vector<v1::ListenResponse>& responses)
{
    // The result has exactly as many lines as there were responses, in their order, so a test that
    // compares the whole list also notices a response too many.
    std::vector<std::string> lines;
    for (const auto& response : responses) {
        if (response.has_target_change()) {
            const auto& change = response.target_change();
            std::string line = v1::TargetChange::TargetChangeType_Name(change.target_change_type());
            // A change for target 7 becomes "ADD 7"; a snapshot mark has no ids and so becomes
            // "NO_CHANGE", with " token" after it if it has one.
            for (const auto id : change.target_ids())
                line += " " + std::to_string(id);
            // The cause is written as its number in the gRPC status codes: "cause 5" is NOT_FOUND.
            if (change.has_cause())
                line += " cause " + std::to_string(change.cause().code());
            // Notes that there is a token, not its bytes: those are opaque to a client, and no
            // expectation could spell them out.
            if (!change.resume_token().empty())
                line += " token";
            lines.push_back(line);
        } else if (response.has_document_change()) {
            const auto& document = response.document_change().document();
            // The prefix and its slash are cut, which leaves "controllers/abc123". A name shorter
            // than that prefix would make substr throw. The fields are decoded to plain JSON, so
            // the expectations need no wire types.
            lines.push_back("change " + document.name().substr(kDocuments.size() + 1) + " "
                            + db::firestore::fieldsToContent(document.fields()).dump());
        } else if (response.has_document_delete()) {
            lines.push_back("delete " + response.document_delete().document().substr(kDocuments.size() + 1));
        } else {
            // Other kinds of response, such as a filter, still get a line. Dropping them would let
            // an exchange match although the server sent something unexpected.
            lines.push_back("other");
        }
    }
    return lines;
}

// The token of the latest snapshot mark, searched from the end. CURRENT carries a token as well
// but is passed over. Without a mark the result is empty, which addSchedulesTarget takes as no
// token.
std::string lastToken(const std::vector<v1::ListenResponse>& responses)
{
    for (auto it = responses.rbegin(); it != responses.rend(); ++it) {
        if (isSnapshotMark(*it))
            return it->target_change().resume_token();
    }
    return {};
}

// A share of its own for each test, with a channel and a stub to reach it. The share answers from
// the event loop of the test's thread, so a blocking call made on that thread would wait for
// itself; the calls by hand therefore go through offThread or a RawListen, while documents are
// changed directly in the owner's database.
class ShareServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // `limits` is read here, once. A derived fixture has to change it before it calls this
        // SetUp; later changes do not reach the share.
        share = std::make_unique<SharedController>(limits);
        channel = rawChannel(share->hostPort());
        stub = v1::Firestore::NewStub(channel);
    }

    // Goes to the owner's database and not through the share, which refuses writes. The share has
    // to notice the change by itself.
    void write(std::string_view path, Json content) { runTask(share->owner->set(doc(path), std::move(content))); }
    void erase(std::string_view path) { runTask(share->owner->remove(doc(path))); }

    // Reads one name and returns the status the call ended with. Responses are added to `out` if
    // given, without clearing it first. `database` can be set apart from the name, to send a
    // request whose two parts disagree.
    grpc::Status batchGet(const std::string& name, std::vector<v1::BatchGetDocumentsResponse>* out = nullptr,
                          const std::string& database = kRoot)
    {
        // Capturing by reference holds although the call runs on another thread: offThread does
        // not return before the call has ended, so the arguments outlive it.
        return offThread([&] {
            grpc::ClientContext context;
            v1::BatchGetDocumentsRequest request;
            request.set_database(database);
            request.add_documents(name);
            auto reader = stub->BatchGetDocuments(&context, request);
            v1::BatchGetDocumentsResponse response;
            // The stream is read to its end even when nobody wants the responses, because Finish
            // gives the final status once no message is left to read.
            while (reader->Read(&response)) {
                if (out)
                    out->push_back(response);
            }
            return reader->Finish();
        });
    }

    // Returns just the status: the tests ask whether a query is allowed, not what it finds.
    // `allDescendants` turns it into a query over collections of that id at any depth below the
    // parent.
    grpc::Status runQuery(const std::string& parent, const std::string& collectionId, bool allDescendants = false)
    {
        return offThread([&] {
            grpc::ClientContext context;
            v1::RunQueryRequest request;
            request.set_parent(parent);
            auto* from = request.mutable_structured_query()->add_from();
            from->set_collection_id(collectionId);
            from->set_all_descendants(allDescendants);
            auto reader = stub->RunQuery(&context, request);
            v1::RunQueryResponse response;
            // The documents are discarded, but they must be read before Finish.
            while (reader->Read(&response)) {
            }
            return reader->Finish();
        });
    }

    // Declared first, so it is there when SetUp builds the share. Members are destroyed in reverse
    // order: the stub and the channel let go before the share itself goes.
    db::share::ShareLimits limits;
    std::unique_ptr<SharedController> share;
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<v1::Firestore::Stub> stub;
};

// Tries each name outside the scope in two ways, as a read and as a listen, then the queries, and
// last the same calls on what is shared. Without that last part a share that refused everything
// would pass. The refusals are NOT_FOUND whether or not the document exists, so a peer does not
// learn which other controllers there are.
TEST_F(ShareServer, NothingOutsideTheOwnControllerCanBeReadOrHeard)
{
    // Everything below exists, so a leak would be found rather than missing.
    write("controllers/abc123", {{"duration", 1}});
    write("controllers/abc123/schedules/s1", {{"name", "Own"}});
    // One level below a shared schedule: being allowed to read a document does not extend to the
    // collections under it.
    write("controllers/abc123/schedules/s1/notes/n", {{"name", "Deeper"}});
    write("controllers/abc123/other/s1", {{"name", "Beside"}});
    write("controllers/other1", {{"duration", 2}});
    write("controllers/other1/schedules/s1", {{"name", "Theirs"}});
    // This id begins with the shared one. A scope check that compared mere text prefixes,
    // "controllers/abc123" against "controllers/abc1234", would let it through.
    write("controllers/abc1234", {{"duration", 3}});
    write("controllers/abc123/cues/live", {{"message", "Wrap up"}});
    // In the same collection as the shared cues/live. Sharing one document of `cues` must not open
    // its siblings.
    write("controllers/abc123/cues/draft", {{"message", "Beside"}});
    write("controllers/other1/cues/live", {{"message", "Theirs"}});

    // Four kinds of name: real neighbours of the shared documents; paths with the wrong number of
    // segments or an empty one; "..", and "%2F" for a slash, which lead elsewhere if something
    // resolves or decodes them; and names under another project or with no root at all.
    const std::vector<std::string> outside = {
        nameOf("controllers/abc123/cues/draft"),
        nameOf("controllers/other1/cues/live"),
        nameOf("controllers/other1"),
        nameOf("controllers/other1/schedules/s1"),
        nameOf("controllers/abc1234"),
        nameOf("controllers/abc123/schedules/s1/notes/n"),
        nameOf("controllers/abc123/other/s1"),
        nameOf("controllers"),
        nameOf("controllers/abc123/../other1"),
        nameOf("controllers/abc123/schedules/../../other1"),
        nameOf("controllers/abc123%2Fschedules%2Fs1"),
        nameOf("controllers/..%2Fother1"),
        nameOf("controllers//abc123"),
        kDocuments + "/",
        kDocuments,
        "projects/elsewhere/databases/(default)/documents/controllers/abc123",
        "controllers/abc123",
    };
    for (const auto& name : outside) {
        SCOPED_TRACE(name);
        EXPECT_EQ(batchGet(name).error_code(), grpc::StatusCode::NOT_FOUND);
        // A new stream for each name, so that the answer to one target is not mixed with the
        // answers to those before it.
        RawListen listen(channel);
        listen.send(addDocumentTarget(name, 3));
        ASSERT_TRUE(listen.waitFor([](const auto& responses) { return !responses.empty(); }));
        // A single response: the target is removed with cause 5, NOT_FOUND, with no ADD and no
        // document before it. The refusal concerns the target and comes as a message on the
        // stream, not as the stream's final status.
        EXPECT_THAT(describe(listen.responses()), ElementsAre("REMOVE 3 cause 5"));
    }
    // The reverse of the names above: the document name is the shared one, but the request's
    // `database` is foreign. Both parts have to match.
    EXPECT_EQ(batchGet(nameOf("controllers/abc123"), nullptr, "projects/elsewhere/databases/(default)").error_code(),
              grpc::StatusCode::NOT_FOUND);

    // Queries: the controllers collection (its ids), another controller's schedules, every
    // collection below, a collection beside the schedules, a collection below a schedule.
    EXPECT_EQ(runQuery(kDocuments, "controllers").error_code(), grpc::StatusCode::NOT_FOUND);
    EXPECT_EQ(runQuery(nameOf("controllers/other1"), "schedules").error_code(), grpc::StatusCode::NOT_FOUND);
    // Parent and collection are those of the allowed query; `all_descendants` alone makes the
    // difference, as it would reach below the schedules.
    EXPECT_EQ(runQuery(nameOf("controllers/abc123"), "schedules", true).error_code(), grpc::StatusCode::NOT_FOUND);
    EXPECT_EQ(runQuery(nameOf("controllers/abc123"), "other").error_code(), grpc::StatusCode::NOT_FOUND);
    EXPECT_EQ(runQuery(nameOf("controllers/abc123/schedules/s1"), "notes").error_code(), grpc::StatusCode::NOT_FOUND);
    // cues/live can be read by name, yet its collection cannot be queried, since that would bring
    // in the draft beside it.
    EXPECT_EQ(runQuery(nameOf("controllers/abc123"), "cues").error_code(), grpc::StatusCode::NOT_FOUND);

    // The own documents stay readable: the timer's cues and the schedules.
    for (const char* own : {"controllers/abc123/schedules/s1", "controllers/abc123/cues/live"}) {
        SCOPED_TRACE(own);
        std::vector<v1::BatchGetDocumentsResponse> found;
        EXPECT_TRUE(batchGet(nameOf(own), &found).ok());
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found[0].has_found());
    }
    // The same query as the refused one above, without `all_descendants`: queries as such do work.
    EXPECT_TRUE(runQuery(nameOf("controllers/abc123"), "schedules").ok());
}

// The methods the share does not offer are refused for the shared document too, with
// PERMISSION_DENIED rather than NOT_FOUND. That includes plain reads such as GetDocument: a peer
// reads through BatchGetDocuments, RunQuery and Listen. A method added to the service's refusals
// belongs in this table.
TEST_F(ShareServer, EveryOtherMethodIsRefused)
{
    write("controllers/abc123", {{"duration", 1}});
    const std::string own = nameOf("controllers/abc123");
    using Call = std::function<grpc::Status(grpc::ClientContext&)>;
    const std::vector<std::pair<std::string, Call>> calls = {
        {"Commit",
         [&](grpc::ClientContext& context) {
             v1::CommitRequest request;
             request.set_database(kRoot);
             // Deletes a document that exists, so if the commit were carried out the check at the
             // end of the test would find it gone.
             request.add_writes()->set_delete_(own);
             v1::CommitResponse response;
             return stub->Commit(&context, request, &response);
         }},
        {"BatchWrite",
         [&](grpc::ClientContext& context) {
             v1::BatchWriteRequest request;
             request.set_database(kRoot);
             request.add_writes()->set_delete_(own);
             v1::BatchWriteResponse response;
             return stub->BatchWrite(&context, request, &response);
         }},
        {"Write",
         [&](grpc::ClientContext& context) {
             auto stream = stub->Write(&context);
             v1::WriteRequest request;
             request.set_database(kRoot);
             // The results of Write and WritesDone are not looked at: the server may have ended
             // the call before the request arrives. The reason is in the status from Finish either
             // way.
             stream->Write(request);
             stream->WritesDone();
             return stream->Finish();
         }},
        {"DeleteDocument",
         [&](grpc::ClientContext& context) {
             v1::DeleteDocumentRequest request;
             request.set_name(own);
             google::protobuf::Empty response;
             return stub->DeleteDocument(&context, request, &response);
         }},
        {"GetDocument",
         [&](grpc::ClientContext& context) {
             v1::GetDocumentRequest request;
             request.set_name(own);
             v1::Document response;
             return stub->GetDocument(&context, request, &response);
         }},
        {"ListCollectionIds",
         [&](grpc::ClientContext& context) {
             v1::ListCollectionIdsRequest request;
             request.set_parent(kDocuments);
             v1::ListCollectionIdsResponse response;
             return stub->ListCollectionIds(&context, request, &response);
         }},
        {"ListDocuments",
         [&](grpc::ClientContext& context) {
             v1::ListDocumentsRequest request;
             request.set_parent(kDocuments);
             request.set_collection_id("controllers");
             v1::ListDocumentsResponse response;
             return stub->ListDocuments(&context, request, &response);
         }},
        {"RunAggregationQuery",
         [&](grpc::ClientContext& context) {
             v1::RunAggregationQueryRequest request;
             request.set_parent(kDocuments);
             auto* query = request.mutable_structured_aggregation_query();
             query->mutable_structured_query()->add_from()->set_collection_id("controllers");
             // Called for its effect, not its result: touching the field selects "count" as the
             // kind of aggregation. Without it the aggregation would have no operator.
             query->add_aggregations()->mutable_count();
             auto reader = stub->RunAggregationQuery(&context, request);
             v1::RunAggregationQueryResponse response;
             while (reader->Read(&response)) {
             }
             return reader->Finish();
         }},
        {"BeginTransaction",
         [&](grpc::ClientContext& context) {
             v1::BeginTransactionRequest request;
             request.set_database(kRoot);
             v1::BeginTransactionResponse response;
             return stub->BeginTransaction(&context, request, &response);
         }},
    };
    for (const auto& [method, call] : calls) {
        SCOPED_TRACE(method);
        // A fresh context for each entry, as a ClientContext serves one call and cannot be used
        // again.
        const auto status = offThread([&] {
            grpc::ClientContext context;
            return call(context);
        });
        EXPECT_EQ(status.error_code(), grpc::StatusCode::PERMISSION_DENIED);
    }
    // Asked of the owner's database and not of the share: a status of refusal alone would not
    // prove that the writes and deletes had no effect.
    EXPECT_EQ(runTask(share->owner->get(doc("controllers/abc123"))), Json({{"duration", 1}}));
}

TEST_F(ShareServer, OurClientReadsButCannotWrite)
{
    write("controllers/abc123", {{"duration", 1}});
    const auto client = share->connect();
    EXPECT_EQ(runTask(client->get(doc("controllers/abc123"))), Json({{"duration", 1}}));
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the list in braces needs one common type for its elements.
    for (auto* attempt : {+[](db::DocumentDatabase& d) { return d.set(doc("controllers/abc123"), {{"duration", 9}}); },
                          +[](db::DocumentDatabase& d) { return d.remove(doc("controllers/abc123")); }}) {
        // A refused write arrives as an exception out of runTask. ADD_FAILURE is reached if none
        // was thrown; it records the failure and the loop goes on to the next attempt.
        try {
            runTask(attempt(*client));
            ADD_FAILURE() << "a write was taken";
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.code(), db::ErrorCode::PermissionDenied);
        }
    }
    EXPECT_EQ(runTask(share->owner->get(doc("controllers/abc123"))), Json({{"duration", 1}}));
}

// One document through its whole life on one stream. The test waits for the next mark before it
// makes the next change: changes made in quick succession could be reported together, and then
// neither the number of marks nor the list of responses would be certain.
TEST_F(ShareServer, ListenFollowsCreateChangeAndDeleteThenRemovesTheTarget)
{
    RawListen listen(channel);
    // The document does not exist yet. The target is accepted all the same, and its first snapshot
    // has no document in it: ADD, CURRENT, mark.
    listen.send(addDocumentTarget(nameOf("controllers/abc123"), 7));
    ASSERT_TRUE(listen.waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
    write("controllers/abc123", {{"duration", 1}});
    ASSERT_TRUE(listen.waitFor([](const auto& r) { return snapshotMarks(r) == 2; }));
    write("controllers/abc123", {{"duration", 2}});
    ASSERT_TRUE(listen.waitFor([](const auto& r) { return snapshotMarks(r) == 3; }));
    erase("controllers/abc123");
    ASSERT_TRUE(listen.waitFor([](const auto& r) { return snapshotMarks(r) == 4; }));
    v1::ListenRequest remove;
    remove.set_database(kRoot);
    remove.set_remove_target(7);
    listen.send(remove);
    // There are four marks by now, so back() has an element. If the last response is of another
    // kind, target_change() gives an empty default whose type is NO_CHANGE, so it cannot pass for
    // REMOVE.
    ASSERT_TRUE(listen.waitFor([](const auto& r) { return r.back().target_change().target_change_type() == v1::TargetChange::REMOVE; }));

    // The last line has no cause, as the client asked for the removal itself; a target the share
    // refuses is removed with one.
    EXPECT_THAT(describe(listen.responses()),
                ElementsAre("ADD 7", "CURRENT 7 token", "NO_CHANGE token",  //
                            "change controllers/abc123 {\"duration\":1}", "NO_CHANGE token",
                            "change controllers/abc123 {\"duration\":2}", "NO_CHANGE token",
                            "delete controllers/abc123", "NO_CHANGE token",  //
                            "REMOVE 7"));
    // Every version has its own, later update time: clients tell changes apart by it.
    const auto responses = listen.responses();
    // Positions in the list above: 3 is the change to duration 1, 5 the change to duration 2, with
    // a mark between them at 4.
    EXPECT_LT(responses[3].document_change().document().update_time(),
              responses[5].document_change().document().update_time());
}

// Three ways to come back with a token: after changes, with nothing changed, and with a token the
// share does not know. They build on each other, as the second uses the token of the first.
TEST_F(ShareServer, AResumedListenIsSentOnlyWhatChangedAndAnUnknownTokenStartsOver)
{
    write("controllers/abc123/schedules/s1", {{"name", "One"}});
    write("controllers/abc123/schedules/s2", {{"name", "Two"}});
    std::string token;
    {
        // The block ends this stream before the changes below are made, so they can reach a client
        // by resuming and in no other way.
        RawListen first(channel);
        first.send(addSchedulesTarget(2));
        ASSERT_TRUE(first.waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
        EXPECT_THAT(describe(first.responses()),
                    ElementsAre("ADD 2", "change controllers/abc123/schedules/s1 {\"name\":\"One\"}",
                                "change controllers/abc123/schedules/s2 {\"name\":\"Two\"}", "CURRENT 2 token",
                                "NO_CHANGE token"));
        // Taken from the mark that closes the first snapshot, so it stands for a state with s1 and
        // s2.
        token = lastToken(first.responses());
    }
    // While nobody listens: one schedule deleted, one changed, one added.
    erase("controllers/abc123/schedules/s1");
    write("controllers/abc123/schedules/s2", {{"name", "Two, renamed"}});
    write("controllers/abc123/schedules/s3", {{"name", "Three"}});

    RawListen resumed(channel);
    resumed.send(addSchedulesTarget(2, token));
    ASSERT_TRUE(resumed.waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
    // Compared with the token's state: s2 differs, s3 is new, and s1 has to be reported as
    // deleted, since the client still holds it. The server must therefore know which documents the
    // token stood for, not just their times.
    EXPECT_THAT(describe(resumed.responses()),
                ElementsAre("ADD 2", "change controllers/abc123/schedules/s2 {\"name\":\"Two, renamed\"}",
                            "change controllers/abc123/schedules/s3 {\"name\":\"Three\"}",
                            "delete controllers/abc123/schedules/s1", "CURRENT 2 token", "NO_CHANGE token"));

    // Nothing changed since the latest token: nothing but the marks.
    RawListen upToDate(channel);
    upToDate.send(addSchedulesTarget(2, lastToken(resumed.responses())));
    ASSERT_TRUE(upToDate.waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
    EXPECT_THAT(describe(upToDate.responses()), ElementsAre("ADD 2", "CURRENT 2 token", "NO_CHANGE token"));

    // A token this share never gave out (an earlier run's): the target starts over.
    RawListen unknown(channel);
    // Any token not given out would do. RESET tells the client to drop what it holds for the
    // target, after which the full current set follows. The deleted s1 is not mentioned: after a
    // reset there is nothing left to delete.
    unknown.send(addSchedulesTarget(2, std::string(16, 'x')));
    ASSERT_TRUE(unknown.waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
    EXPECT_THAT(describe(unknown.responses()),
                ElementsAre("ADD 2", "RESET 2", "change controllers/abc123/schedules/s2 {\"name\":\"Two, renamed\"}",
                            "change controllers/abc123/schedules/s3 {\"name\":\"Three\"}", "CURRENT 2 token",
                            "NO_CHANGE token"));
}

// The two timers of a stream, moved by hand: one with a target gets a mark after each quiet
// heartbeat period, one that never names a target is ended after `idleStream`. The pending timers
// are counted first, so that the clock is not moved before both exist.
TEST_F(ShareServer, QuietStreamsHearHeartbeatsAndStreamsWithoutTargetsAreClosed)
{
    FakeClock clock;
    RawListen listening(channel);
    listening.send(addDocumentTarget(nameOf("controllers/abc123"), 1));
    ASSERT_TRUE(listening.waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
    ASSERT_EQ(clock.pendingTimers(), 1);  // the heartbeat
    RawListen silent(channel);
    ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() == 2; }));  // and the silent stream's idle timer

    // The first mark was that of the initial snapshot. No document has changed, so the second can
    // come from the heartbeat alone.
    clock.advance(limits.heartbeat);
    ASSERT_TRUE(listening.waitFor([](const auto& r) { return snapshotMarks(r) == 2; }));
    // Together with the step before, this makes exactly `idleStream` since the silent stream's
    // timer was seen. It needs a heartbeat shorter than `idleStream`. The count of 4 below also
    // leaves no room for another heartbeat within this step.
    clock.advance(limits.idleStream - limits.heartbeat);
    // Closing an idle stream is not an error: it ends with OK.
    EXPECT_TRUE(silent.waitForEnd().ok());
    drainEvents();
    EXPECT_EQ(listening.responses().size(), 4u);  // ADD, CURRENT, two marks: still open
}

// The official Node client of the database as a second display: it reads, queries and
// follows the shared documents, and its writes are refused.
TEST_F(ShareServer, TheOfficialClientGetsQueriesAndListensButCannotWrite)
{
    write("controllers/abc123", {{"duration", 60000}, {"name", "Talk"}});
    // s2 is written before s1, while the query is expected to give s1 first: the order comes from
    // the document ids, not from the time of writing.
    write("controllers/abc123/schedules/s2", {{"name", "Two"}});
    write("controllers/abc123/schedules/s1", {{"name", "One"}});
    const QString project = db::share::kSharedProjectId;
    try {
        // Both sides are parsed, so member order and spacing do not matter. The client prints
        // integers as text, "60000", under their type, which tells an integer from a double.
        EXPECT_EQ(nlohmann::json::parse(runPeerClient(share->hostPort(), {"get", project, "controllers/abc123"})),
                  nlohmann::json::parse(R"({"map":{"duration":{"integer":"60000"},"name":{"string":"Talk"}}})"));
        EXPECT_EQ(runPeerClient(share->hostPort(), {"get", project, "controllers/abc123/schedules/none"}), "missing");
        EXPECT_EQ(Json::parse(runPeerClient(share->hostPort(), {"query", project, "controllers/abc123/schedules"})),
                  Json::parse(R"([["s1",{"map":{"name":{"string":"One"}}}],["s2",{"map":{"name":{"string":"Two"}}}]])"));
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }

    QProcess listener;
    startPeerClient(listener, share->hostPort(), {"listen", project, "controllers/abc123", "3"});
    QStringList lines;
    // Waits until `count` lines have come in all, not `count` more. It also holds when the process
    // has stopped, so a client that fails does not cost the full thirty seconds; the lines that
    // are missing then show in the comparison below.
    const auto linesReach = [&](int count) {
        return waitUntil(
            [&] {
                // Takes whole lines only; a line that has arrived in part stays in the buffer
                // until its end is there.
                while (listener.canReadLine())
                    lines.push_back(QString::fromUtf8(listener.readLine()).trimmed());
                return lines.size() >= count || listener.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(30));
    };
    // The first snapshot must be in before the document changes, or the client might begin with
    // the new content and the old one would never be printed.
    ASSERT_TRUE(linesReach(1));
    write("controllers/abc123", {{"duration", 1000}});
    ASSERT_TRUE(linesReach(2));
    erase("controllers/abc123");
    ASSERT_TRUE(linesReach(3)) << listener.readAllStandardError().toStdString();
    // Member order aside: "missing" stays text.
    std::vector<nlohmann::json> snapshots;
    // "missing" is not valid JSON, and parse would throw on it.
    for (const auto& line : lines)
        snapshots.push_back(line == "missing" ? nlohmann::json("missing") : nlohmann::json::parse(line.toStdString()));
    EXPECT_THAT(snapshots,
                ElementsAre(nlohmann::json::parse(R"({"map":{"duration":{"integer":"60000"},"name":{"string":"Talk"}}})"),
                            nlohmann::json::parse(R"({"map":{"duration":{"integer":"1000"}}})"), "missing"));
    EXPECT_TRUE(waitUntil([&] { return listener.state() == QProcess::NotRunning; }));

    try {
        // The document was deleted above, so a write that was taken would create it, and the last
        // check would find it instead of nothing.
        runPeerClient(share->hostPort(), {"set", project, "controllers/abc123", R"({"map":{"duration":{"integer":"5"}}})"});
        ADD_FAILURE() << "the write was taken";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("PERMISSION_DENIED"));
    }
    EXPECT_EQ(runTask(share->owner->get(doc("controllers/abc123"))), std::nullopt);
}

class ShareServerLimits : public ShareServer {
protected:
    void SetUp() override
    {
        // Set before the base class builds the share from `limits`. Three is small enough to fill
        // with a few streams.
        limits.peers.calls.perPeer = 3;
        ShareServer::SetUp();
    }
};

// Fills the bound of three with open streams, then shows that a fourth call is refused whatever
// its kind, and that ending a stream makes room again. The calls come over different connections,
// so the count has to be kept by peer and not by connection.
TEST_F(ShareServerLimits, OnePeerHoldsOnlyItsShareOfCalls)
{
    std::vector<std::unique_ptr<RawListen>> streams;
    for (int i = 0; i < 3; ++i) {
        // Connections of their own: on one connection HTTP/2 itself holds a peer to the bound.
        streams.push_back(std::make_unique<RawListen>(rawChannel(share->hostPort())));
        streams.back()->send(addDocumentTarget(nameOf("controllers/abc123"), 1));
        ASSERT_TRUE(streams.back()->waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
    }
    // Sends nothing: the call is refused when it is opened, before any target is named.
    RawListen refused(rawChannel(share->hostPort()));
    EXPECT_EQ(refused.waitForEnd().error_code(), grpc::StatusCode::RESOURCE_EXHAUSTED);
    // A short read counts like a stream, and is refused although it comes over the fixture's own
    // channel, which holds no stream.
    EXPECT_EQ(batchGet(nameOf("controllers/abc123")).error_code(), grpc::StatusCode::RESOURCE_EXHAUSTED);

    // Three calls held become two, and the next stream makes three again. The two refused calls
    // must not have kept a place, or it would be refused as well.
    streams.front().reset();
    RawListen admitted(rawChannel(share->hostPort()));
    admitted.send(addDocumentTarget(nameOf("controllers/abc123"), 1));
    EXPECT_TRUE(admitted.waitFor([](const auto& r) { return snapshotMarks(r) == 1; }));
}

// The outbox alone, without a network: the reactor notes what would be written and how the call
// would end, and onWriteDone stands in for the transport's report that a write is through. One
// write is under way at a time, as gRPC requires.
TEST(ShareOutbox, APeerThatDoesNotReadIsCutOffInsteadOfQueuedWithoutEnd)
{
    std::vector<int> written;
    std::optional<grpc::Status> finished;
    const db::share::CallOutbox<int>::Reactor reactor{[&](const int* message) { written.push_back(*message); },
                                                      [&](grpc::Status status) { finished = status; }};
    // The bound is on messages that wait; the one being written is not counted. So four sends fit,
    // and the fifth goes over.
    db::share::CallOutbox<int> stuck(reactor, 3);
    for (int i = 1; i <= 5; ++i)
        stuck.send(i);  // 1 goes out at once; 2, 3 and 4 wait; 5 is one too many
    EXPECT_THAT(written, ElementsAre(1));
    // The outbox is over its bound, but the call is not finished while a write is under way; the
    // end comes when that write is reported done.
    EXPECT_FALSE(finished);
    stuck.onWriteDone(true);
    // 2, 3 and 4 are dropped, not sent: the peer gets no more messages, just the status.
    EXPECT_THAT(written, ElementsAre(1));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->error_code(), grpc::StatusCode::UNAVAILABLE);

    // A peer that keeps up gets everything, then the finish.
    written.clear();
    finished.reset();
    db::share::CallOutbox<int> steady(reactor, 3);
    steady.send(1);
    steady.send(2);
    // Called while 1 is being written and 2 waits. A normal finish stays behind both: the first
    // onWriteDone sends 2, the second gives the status.
    steady.finish(grpc::Status::OK);
    steady.onWriteDone(true);
    EXPECT_FALSE(finished);
    steady.onWriteDone(true);
    EXPECT_THAT(written, ElementsAre(1, 2));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->ok());
}

TEST(ShareNetwork, OnlyThisComputerAndLocalNetworksArePeers)
{
    const std::vector<std::pair<std::string, bool>> peers = {
        {"ipv4:127.0.0.1:5000", true},      {"ipv4:10.1.2.3:5000", true},
        {"ipv4:172.16.0.9:5000", true},     {"ipv4:172.31.255.1:5000", true},
        {"ipv4:192.168.1.20:5000", true},   {"ipv4:169.254.3.4:5000", true},
        {"ipv6:[::1]:5000", true},          {"ipv6:%5B::1%5D:5000", true},
        {"ipv6:[fe80::1]:5000", true},      {"ipv6:[fd00::2]:5000", true},
        {"ipv6:[::ffff:192.168.1.20]:5000", true},
        {"ipv4:172.32.0.1:5000", false},    {"ipv4:8.8.8.8:5000", false},
        {"ipv4:100.64.0.1:5000", false},    {"ipv4:192.0.2.2:5000", false},
        {"ipv6:[2001:db8::1]:5000", false}, {"ipv6:[::ffff:8.8.8.8]:5000", false},
        {"unix:/tmp/socket", false},        {"ipv4:127.0.0.1", false},
        {"ipv4:[::1]:5000", false},         {"ipv6:::1:5000", false},
        {"ipv4:not-an-address:5000", false},
    };
    for (const auto& [peer, local] : peers) {
        SCOPED_TRACE(peer);
        const auto address = peer_limits::peerAddress(peer);
        // A peer that cannot be parsed gives no address and counts as not local, so doubt leads to
        // refusal.
        EXPECT_EQ(address && peer_limits::isLocalNetworkAddress(*address), local);
    }
    // Ties the two functions together: an address the share offers to listen on must also pass the
    // check made on peers. On a computer that offers none, the loop has nothing to check.
    for (const auto& address : peer_limits::shareListenAddresses())
        EXPECT_TRUE(peer_limits::isLocalNetworkAddress(address)) << address.toString().toStdString();
}

TEST(ShareAddress, TypedControllersAreReadStrictly)
{
    using db::share::parseTypedController;
    const std::string port = std::to_string(db::share::kDefaultSharePort);
    const std::vector<std::pair<std::string, std::optional<std::pair<std::string, std::optional<std::string>>>>> cases = {
        {"abc123", {{"abc123", std::nullopt}}},
        {"abc123@192.168.1.20", {{"abc123", "192.168.1.20:" + port}}},
        {"abc123@192.168.1.20:5000", {{"abc123", "192.168.1.20:5000"}}},
        {"abc123@[fd00::2]:5000", {{"abc123", "[fd00::2]:5000"}}},
        {"abc123@[::1]", {{"abc123", "[::1]:" + port}}},
        {"abc123@stage-left.local:65535", {{"abc123", "stage-left.local:65535"}}},
        // The id is kept as typed; it is checked where it becomes a path.
        {"../x@127.0.0.1:5000", {{"../x", "127.0.0.1:5000"}}},
        {"abc123@", std::nullopt},
        {"abc123@:5000", std::nullopt},
        {"abc123@127.0.0.1:0", std::nullopt},
        {"abc123@127.0.0.1:65536", std::nullopt},
        {"abc123@127.0.0.1:+80", std::nullopt},
        {"abc123@127.0.0.1:80x", std::nullopt},
        {"abc123@127.0.0.1:", std::nullopt},
        {"abc123@256.1.1.1", std::nullopt},
        {"abc123@1.2.3", std::nullopt},
        {"abc123@::1", std::nullopt},
        {"abc123@[fe80::1%eth0]:5000", std::nullopt},
        {"abc123@[not-v6]:5000", std::nullopt},
        {"abc123@stage left", std::nullopt},
        {"abc123@-stage.local", std::nullopt},
        {"abc123@stage_left", std::nullopt},
        {"abc123@host/path", std::nullopt},
        {"abc123@user@host", std::nullopt},
        {"abc123@dns:///host", std::nullopt},
        {"abc123@unix:/tmp/socket", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        const auto parsed = parseTypedController(typed);
        // An ASSERT, as both optionals are read below once `parsed` is known to hold a value.
        ASSERT_EQ(parsed.has_value(), expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->id, expected->first);
            EXPECT_EQ(parsed->address, expected->second);
        }
    }
}

}  // namespace
}  // namespace pacelark::testing
