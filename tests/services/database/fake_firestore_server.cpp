/*
 * A gRPC server that plays back what a test has prepared. Tests fill the queues and hooks of
 * Service through FakeFirestoreServer, and the handlers read them on gRPC's threads, with one
 * mutex guarding both sides. Each Listen stream takes the next script, or stays silent if none is
 * left. Commits are recorded, judged and then applied to a map of documents that tests can read
 * back.
 */
#include "fake_firestore_server.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace pacelark::testing {

class FakeFirestoreServer::Service final : public v1::Firestore::Service {
public:
    explicit Service(std::atomic<int>& opened) : opened_(opened) {}

    // Guards the fields below except stopping, which is atomic so that Listen can poll it without
    // the lock.
    std::mutex mutex;
    std::deque<ListenScript> scripts;
    std::vector<v1::RunAggregationQueryResponse> aggregations;
    std::function<grpc::Status(const v1::CommitRequest&)> judge;
    std::vector<v1::CommitRequest> commits;
    std::map<std::string, v1::Document> documents;
    std::atomic<bool> stopping{false};

    grpc::Status Listen(grpc::ServerContext* context,
                        grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest>* stream) override
    {
        // Only the first request is read, for its target id; whatever the client sends later on
        // the stream has no effect.
        v1::ListenRequest request;
        if (!stream->Read(&request))
            return grpc::Status::OK;
        std::optional<ListenScript> script;
        {
            // Held just long enough to take a script, so that a stream that stays open does not
            // block the other calls or the test.
            std::lock_guard lock(mutex);
            if (!scripts.empty()) {
                script = std::move(scripts.front());
                scripts.pop_front();
            }
        }
        // Counted after the script is taken, so once listensOpened() shows a stream, its script
        // has left the queue and scripts added later go to later streams.
        ++opened_;
        if (script) {
            for (const auto& message : script->messages(request.add_target().target_id()))
                stream->Write(message);
            if (script->end)
                return *script->end;
        }
        // Keeps the stream open until the client cancels or the server is being destroyed, looking
        // every 10 ms.
        while (!context->IsCancelled() && !stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return grpc::Status::CANCELLED;
    }

    grpc::Status RunAggregationQuery(grpc::ServerContext*, const v1::RunAggregationQueryRequest*,
                                     grpc::ServerWriter<v1::RunAggregationQueryResponse>* writer) override
    {
        std::lock_guard lock(mutex);
        for (const auto& response : aggregations)
            writer->Write(response);
        return grpc::Status::OK;
    }

    grpc::Status Commit(grpc::ServerContext*, const v1::CommitRequest* request, v1::CommitResponse* response) override
    {
        std::lock_guard lock(mutex);
        // Recorded before it is judged, so refused commits show up in commits() too.
        commits.push_back(*request);
        if (judge) {
            // Runs with the mutex held, so a judge must not call back into this server's
            // commits(), documents() or script setters: the mutex is not recursive and would
            // deadlock.
            if (grpc::Status verdict = judge(*request); !verdict.ok())
                return verdict;
        }
        // An update replaces the whole stored document, and a write without one is taken as a
        // delete. Nothing is applied before the verdict, so a refused commit leaves the map as it
        // was.
        for (const auto& write : request->writes()) {
            if (write.has_update())
                documents[write.update().name()] = write.update();
            else
                documents.erase(write.delete_());
            // One result per write, as Firestore's commit response pairs them by position.
            response->add_write_results();
        }
        response->mutable_commit_time()->set_seconds(1'700'000'000);
        return grpc::Status::OK;
    }

private:
    std::atomic<int>& opened_;
};

FakeFirestoreServer::FakeFirestoreServer(int port) : service_(std::make_unique<Service>(listensOpened_))
{
    grpc::ServerBuilder builder;
    // port_ is filled in by BuildAndStart(), not here, and stays 0 if the port could not be bound;
    // hence the check of both below.
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(), &port_);
    // Clients here ping often on purpose; the server must not send them away for it.
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 10);
    builder.RegisterService(service_.get());
    server_ = builder.BuildAndStart();
    if (!server_ || port_ == 0)
        throw std::runtime_error("the fake Firestore server could not start");
}

FakeFirestoreServer::~FakeFirestoreServer()
{
    // Set before Shutdown(), so that open Listen handlers return within about 10 ms. Otherwise
    // Shutdown() would wait for them until its two-second deadline and only then cancel them.
    service_->stopping = true;
    server_->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    server_->Wait();
}

void FakeFirestoreServer::scriptListens(std::vector<ListenScript> scripts)
{
    std::lock_guard lock(service_->mutex);
    // Appends to scripts not yet played, whereas answerAggregations() and judgeCommits() replace
    // what was set before.
    for (auto& script : scripts)
        service_->scripts.push_back(std::move(script));
}

void FakeFirestoreServer::answerAggregations(std::vector<v1::RunAggregationQueryResponse> responses)
{
    std::lock_guard lock(service_->mutex);
    service_->aggregations = std::move(responses);
}

void FakeFirestoreServer::judgeCommits(std::function<grpc::Status(const v1::CommitRequest&)> judge)
{
    std::lock_guard lock(service_->mutex);
    service_->judge = std::move(judge);
}

std::vector<v1::CommitRequest> FakeFirestoreServer::commits() const
{
    std::lock_guard lock(service_->mutex);
    // Returns a copy made under the lock, so the test can inspect it while further commits arrive.
    return service_->commits;
}

std::map<std::string, v1::Document> FakeFirestoreServer::documents() const
{
    std::lock_guard lock(service_->mutex);
    return service_->documents;
}

std::vector<v1::ListenResponse> FakeFirestoreServer::snapshot(std::int32_t targetId, const std::string& documentName,
                                                              std::int64_t value)
{
    // The order is that of a real listen: target added, document sent, target current, then a read
    // time that marks the snapshot consistent. A value of 7 gives the field v = 7, the resume
    // token "token-7" and a read time of 1700000007 seconds, so larger values make later
    // snapshots.
    std::vector<v1::ListenResponse> messages(4);
    messages[0].mutable_target_change()->set_target_change_type(v1::TargetChange::ADD);
    messages[0].mutable_target_change()->add_target_ids(targetId);
    auto* change = messages[1].mutable_document_change();
    change->add_target_ids(targetId);
    change->mutable_document()->set_name(documentName);
    (*change->mutable_document()->mutable_fields())["v"].set_integer_value(value);
    messages[2].mutable_target_change()->set_target_change_type(v1::TargetChange::CURRENT);
    messages[2].mutable_target_change()->add_target_ids(targetId);
    messages[2].mutable_target_change()->set_resume_token("token-" + std::to_string(value));
    // Names no target id, which in the Listen protocol means the read time holds for all targets
    // of the stream.
    messages[3].mutable_target_change()->set_target_change_type(v1::TargetChange::NO_CHANGE);
    messages[3].mutable_target_change()->mutable_read_time()->set_seconds(1'700'000'000 + value);
    return messages;
}

v1::ListenResponse FakeFirestoreServer::removal(std::int32_t targetId, grpc::StatusCode cause)
{
    v1::ListenResponse message;
    auto* change = message.mutable_target_change();
    change->set_target_change_type(v1::TargetChange::REMOVE);
    change->add_target_ids(targetId);
    // The cause travels inside the message as a plain number; the stream itself stays open unless
    // the script also sets an end.
    change->mutable_cause()->set_code(static_cast<int>(cause));
    change->mutable_cause()->set_message("the target was removed");
    return message;
}

}  // namespace pacelark::testing
