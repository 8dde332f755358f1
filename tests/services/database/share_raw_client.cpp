/*
 * Gives tests a Firestore Listen stream driven directly over gRPC: a background thread collects
 * the responses while the test's own thread sends requests and waits for conditions. The
 * responses, the final status and the end flag are shared by the two threads and touched only
 * under the mutex. Destruction cancels the call, waits until the reader has recorded the end, and
 * only then joins it.
 */
#include "share_raw_client.h"

namespace pacelark::testing {

std::shared_ptr<grpc::Channel> rawChannel(const std::string& hostPort)
{
    grpc::ChannelArguments args;
    // Channels with equal arguments can otherwise share connections through gRPC's global pool; a
    // local pool gives each raw channel its own.
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    return grpc::CreateCustomChannel(hostPort, grpc::InsecureChannelCredentials(), args);
}

RawListen::RawListen(const std::shared_ptr<grpc::Channel>& channel) : stub_(v1::Firestore::NewStub(channel))
{
    stream_ = stub_->Listen(&context_);
    reader_ = std::thread([this] {
        v1::ListenResponse response;
        while (stream_->Read(&response)) {
            std::lock_guard lock(mutex_);
            responses_.push_back(response);
        }
        const auto status = stream_->Finish();
        std::lock_guard lock(mutex_);
        status_ = status;
        ended_ = true;
    });
}

RawListen::~RawListen()
{
    context_.TryCancel();
    // The share answers the cancellation from the event loop of this thread.
    waitUntil([this] {
        std::lock_guard lock(mutex_);
        return ended_;
    });
    reader_.join();
}

void RawListen::send(const v1::ListenRequest& request)
{
    stream_->Write(request);
}

bool RawListen::waitFor(const std::function<bool(const std::vector<v1::ListenResponse>&)>& done)
{
    return waitUntil([&] {
        std::lock_guard lock(mutex_);
        return done(responses_);
    });
}

grpc::Status RawListen::waitForEnd()
{
    waitUntil([this] {
        std::lock_guard lock(mutex_);
        return ended_;
    });
    std::lock_guard lock(mutex_);
    // The flag is looked at again because the wait can also end by running out of time.
    return ended_ ? status_ : grpc::Status(grpc::StatusCode::DEADLINE_EXCEEDED, "the stream did not end");
}

std::vector<v1::ListenResponse> RawListen::responses() const
{
    std::lock_guard lock(mutex_);
    return responses_;
}

}  // namespace pacelark::testing
