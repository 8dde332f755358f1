#pragma once

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pacelark::testing {

namespace v1 = google::firestore::v1;

// An in-process Firestore server for what the emulator cannot be made to do: Listen streams
// played message by message, aggregation answers without a count, and commits refused as
// security rules refuse them. Runs on gRPC's threads, on a loopback port.
class FakeFirestoreServer {
public:
    // One Listen stream as the server plays it: the messages (made for the target id the client
    // asked with), then the stream ends with `end`, or stays open when there is none.
    struct ListenScript {
        std::function<std::vector<v1::ListenResponse>(std::int32_t targetId)> messages;
        std::optional<grpc::Status> end;
    };

    // On `port` of loopback (0: a free one).
    explicit FakeFirestoreServer(int port = 0);
    ~FakeFirestoreServer();
    FakeFirestoreServer(const FakeFirestoreServer&) = delete;
    FakeFirestoreServer& operator=(const FakeFirestoreServer&) = delete;

    int port() const { return port_; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }

    // Scripts for the next Listen streams, in order; a stream with no script left stays open
    // and silent.
    void scriptListens(std::vector<ListenScript> scripts);
    int listensOpened() const { return listensOpened_; }
    // What every RunAggregationQuery call is answered with (then OK).
    void answerAggregations(std::vector<v1::RunAggregationQueryResponse> responses);

    // Judges each Commit: OK applies all its writes (kept by document name), anything else is
    // the answer and applies none of them. Every commit is taken until this is called.
    void judgeCommits(std::function<grpc::Status(const v1::CommitRequest&)> judge);
    // Every Commit received, in order, whether taken or refused.
    std::vector<v1::CommitRequest> commits() const;
    // The documents the taken commits left, by name.
    std::map<std::string, v1::Document> documents() const;

    // A consistent snapshot of the target holding one document with the field "v" = value.
    static std::vector<v1::ListenResponse> snapshot(std::int32_t targetId, const std::string& documentName,
                                                    std::int64_t value);
    // The server removes the target with `cause`.
    static v1::ListenResponse removal(std::int32_t targetId, grpc::StatusCode cause);

private:
    class Service;
    std::unique_ptr<Service> service_;
    std::unique_ptr<grpc::Server> server_;
    int port_ = 0;
    std::atomic<int> listensOpened_{0};
};

}  // namespace pacelark::testing
