/*
 * Puts load on a share over gRPC while timing what another client sees. When churning, runPeers
 * starts one thread per Listen stream, each adding and removing the same targets without pause,
 * while the calling thread makes single document reads one after another. At the end an atomic
 * flag stops the loops between writes, and the shared register of open contexts cancels calls that
 * are still blocked, so the threads can be joined.
 */
#include "churn_peer.h"

#include "services/share/server/shared_scope.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace pacelark::bench {
namespace {

namespace v1 = google::firestore::v1;
using Clock = std::chrono::steady_clock;

// At full load this is 32 * 8 = 256 targets naming 8192 documents in all. The schedules are s0 to
// s31, the same ones the bench stores before it starts the share.
constexpr int kStreams = 32;
constexpr int kTargets = 8;
constexpr int kSchedules = 32;

const std::string kDatabase = std::string("projects/") + db::share::kSharedProjectId + "/databases/(default)";
const std::string kController = kDatabase + "/documents/controllers/bench1";

// Both calls to mutable_add_target reach the same message, so the id and all the documents end up
// in one target.
v1::ListenRequest addTarget(int id)
{
    v1::ListenRequest request;
    request.set_database(kDatabase);
    request.mutable_add_target()->set_target_id(id);
    for (int d = 0; d < kSchedules; ++d)
        request.mutable_add_target()->mutable_documents()->add_documents(kController + "/schedules/s" + std::to_string(d));
    return request;
}

// The streams of the churning peer, so that they can be ended while their writes wait.
struct Streams {
    std::mutex mutex;
    // Not owned: each context lives on the stack of its churn thread, which removes it before it
    // goes out of scope. Cancelling under the mutex keeps that removal, and so the context's end,
    // from happening midway.
    std::set<grpc::ClientContext*> open;
    // Never reset, so a thread that comes to register after stopAll is turned away instead of
    // opening a stream nobody would cancel.
    bool stopped = false;

    bool add(grpc::ClientContext* context)
    {
        std::lock_guard lock(mutex);
        if (stopped)
            return false;
        open.insert(context);
        return true;
    }
    void remove(grpc::ClientContext* context)
    {
        std::lock_guard lock(mutex);
        open.erase(context);
    }
    void stopAll()
    {
        std::lock_guard lock(mutex);
        stopped = true;
        for (auto* context : open)
            context->TryCancel();
    }
};

// One stream of the churning peer until `stop`; it opens again whenever the share ends it.
void churn(const std::shared_ptr<grpc::Channel>& channel, const std::atomic<bool>& stop, Streams& streams)
{
    auto stub = v1::Firestore::NewStub(channel);
    while (!stop) {
        grpc::ClientContext context;
        if (!streams.add(&context))
            return;
        auto stream = stub->Listen(&context);
        // Responses are drained on a thread of their own, so that unread ones do not hold up the
        // stream while this thread writes. Read returns false once the stream ends.
        std::thread reader([&] {
            v1::ListenResponse response;
            while (stream->Read(&response)) {
            }
        });
        bool open = true;
        while (open && !stop) {
            for (int t = 1; t <= kTargets && open; ++t)
                open = stream->Write(addTarget(t));
            // Removing the ids just added lets the next round use 1 to 8 again. A failed write
            // clears `open` and ends both loops.
            for (int t = 1; t <= kTargets && open; ++t) {
                v1::ListenRequest remove;
                remove.set_database(kDatabase);
                remove.set_remove_target(t);
                open = stream->Write(remove);
            }
        }
        // Cancelling first makes the reader's blocked Read return, without which the join could
        // wait forever. The context leaves the register last, still before it is destroyed.
        context.TryCancel();
        reader.join();
        stream->Finish();
        streams.remove(&context);
        if (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // refused: try again shortly
    }
}

double readOnce(v1::Firestore::Stub& stub)
{
    const auto start = Clock::now();
    grpc::ClientContext context;
    // The same 30 s that a failed read is counted as.
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(30));
    v1::BatchGetDocumentsRequest request;
    request.set_database(kDatabase);
    request.add_documents(kController);
    auto reader = stub.BatchGetDocuments(&context, request);
    v1::BatchGetDocumentsResponse response;
    while (reader->Read(&response)) {
    }
    const bool ok = reader->Finish().ok();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return ok ? ms : 30'000.0;  // a failed read counts as the longest wait
}

}  // namespace

PeerRun runPeers(int port, std::chrono::seconds duration, bool churning)
{
    std::atomic<bool> stop{false};
    Streams open;
    std::vector<std::thread> streams;
    if (churning) {
        grpc::ChannelArguments arguments;
        arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        const auto channel = grpc::CreateCustomChannel("[::1]:" + std::to_string(port), grpc::InsecureChannelCredentials(), arguments);
        for (int s = 0; s < kStreams; ++s)
            streams.emplace_back([channel, &stop, &open] { churn(channel, stop, open); });
    }
    PeerRun run;
    auto stub = v1::Firestore::NewStub(grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()));
    // This result is dropped, so the cost of connecting stays out of the figures.
    readOnce(*stub);  // connected before the clock starts
    const auto end = Clock::now() + duration;
    // Checked only between reads, so a slow last read can carry the phase past its duration.
    while (Clock::now() < end) {
        run.readMs.push_back(readOnce(*stub));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    // Has to come before the joins, since a thread blocked in a write does not look at the flag.
    // The joins in turn must finish before `stop` and `open` go out of scope, as the threads hold
    // references to both.
    open.stopAll();
    for (auto& stream : streams)
        stream.join();
    return run;
}

}  // namespace pacelark::bench
