#pragma once

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include "support/event_loop.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pacelark::testing {

namespace v1 = google::firestore::v1;

// A connection of its own to a server of the protocol, for calls made by hand.
std::shared_ptr<grpc::Channel> rawChannel(const std::string& hostPort);
// A TCP connection to 127.0.0.1:`port` from `source` that says nothing, or -1 when none can be
// made (no descriptor left). Not waited for: the server may take it or not.
int silentConnection(const std::string& source, int port);

// Runs `call` on a thread of its own while this thread's event loop runs (the share answers
// from it), and returns its result.
template <typename F>
auto offThread(F call)
{
    auto result = std::async(std::launch::async, std::move(call));
    waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
              std::chrono::seconds(30));
    return result.get();
}

// One Listen stream driven by hand: requests are written at will; responses are collected
// by a reader thread until the stream ends.
class RawListen {
public:
    explicit RawListen(const std::shared_ptr<grpc::Channel>& channel);
    ~RawListen();

    void send(const v1::ListenRequest& request);
    // Waits (running the event loop) until `done` holds for the responses so far.
    bool waitFor(const std::function<bool(const std::vector<v1::ListenResponse>&)>& done);
    // Waits until the server has ended the stream; its status.
    grpc::Status waitForEnd();
    std::vector<v1::ListenResponse> responses() const;
    // Ends the stream from this side.
    void cancel() { context_.TryCancel(); }

private:
    std::unique_ptr<v1::Firestore::Stub> stub_;
    grpc::ClientContext context_;
    std::unique_ptr<grpc::ClientReaderWriter<v1::ListenRequest, v1::ListenResponse>> stream_;
    mutable std::mutex mutex_;
    std::vector<v1::ListenResponse> responses_;
    bool ended_ = false;
    grpc::Status status_;
    std::thread reader_;
};

}  // namespace pacelark::testing
