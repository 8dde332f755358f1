#pragma once

#include "services/database/database_error.h"
#include "services/database/firestore/firestore_endpoint.h"
#include "services/database/firestore/write_journal_format.h"
#include "services/database/wire/main_thread_mailbox.h"
#include "utils/clock_offset.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <map>
#include <vector>

namespace pacelark::db::firestore {

namespace v1 = google::firestore::v1;

// The DatabaseError for a failed call.
DatabaseError errorFromStatus(const grpc::Status& status);

// The calls in flight, so that they can all be cancelled and waited for at shutdown. Each entry
// keeps its call's state alive until the call is over. gRPC may finish a call inline, inside
// TryCancel, so no lock is held while cancelling.
class CallRegistry {
public:
    // The first member of every call's state: counts the call as alive until the state is gone,
    // its ClientContext (and with it a reference to the channel) included.
    class Ticket {
    public:
        explicit Ticket(std::shared_ptr<CallRegistry> registry);
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

    private:
        std::shared_ptr<CallRegistry> registry_;
    };

    void add(std::shared_ptr<grpc::ClientContext> context);
    void remove(grpc::ClientContext* context);
    // Cancels every call and waits until all their states are destroyed, so that the channel's
    // last reference is then dropped by the caller, never on one of gRPC's own threads (where
    // dropping it deadlocks gRPC). After this, add() cancels at once.
    void cancelAllAndWait(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    std::map<grpc::ClientContext*, std::shared_ptr<grpc::ClientContext>> contexts_;
    std::size_t alive_ = 0;
    bool shuttingDown_ = false;
};

// Everything a call needs: the stub, the headers, the way back to the UI thread.
struct RpcContext {
    FirestoreEndpoint endpoint;
    std::shared_ptr<v1::Firestore::Stub> stub;
    std::shared_ptr<MainThreadMailbox> mailbox;
    std::shared_ptr<CallRegistry> registry;

    // Adds the headers the service expects; a deadline unless the call is a long-lived stream.
    void prepare(grpc::ClientContext& context, bool longLived) const;
};

// The Firestore calls the database makes, started on the UI thread over one channel (with gRPC's
// callback API, on gRPC's threads); every answer comes back on the UI thread. Error values are
// nullopt on success.
class RpcClient {
public:
    explicit RpcClient(const FirestoreEndpoint& endpoint);
    ~RpcClient();

    const FirestoreEndpoint& endpoint() const { return rpc_.endpoint; }
    const RpcContext& context() const { return rpc_; }

    // The document, nothing when it does not exist.
    void getDocument(const std::string& name,
                     std::function<void(std::optional<DatabaseError>, std::optional<v1::Document>)> done);
    // Every write of the batch in one Commit: the server applies all of them or none.
    void commit(const WriteBatch& batch, std::function<void(std::optional<DatabaseError>)> done);
    void runQuery(const v1::RunQueryRequest& request,
                  std::function<void(std::optional<DatabaseError>, std::vector<v1::Document>)> done);
    void count(const v1::RunAggregationQueryRequest& request,
               std::function<void(std::optional<DatabaseError>, std::int64_t)> done);

    // Hears the server's clock in the answers (the read time of a read, the commit time of a
    // commit), each with the local instants its call left and its answer arrived.
    void setClockSampleHandler(std::function<void(const ClockSample&)> handler);

    // Drops every answer still to come and cancels the calls in flight.
    void shutdown();
    // The network is back: the channel tries to connect at once, not after its pause.
    void resetConnectBackoff();

private:
    using ClockSamples = std::shared_ptr<std::function<void(const ClockSample&)>>;

    std::shared_ptr<grpc::Channel> channel_;
    RpcContext rpc_;
    ClockSamples clockSamples_ = std::make_shared<std::function<void(const ClockSample&)>>();
};

}  // namespace pacelark::db::firestore
