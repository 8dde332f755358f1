/*
 * Talks to a share without the app's own client: bare TCP connections, and Listen streams driven
 * request by request. A stream's blocking reads run on a thread that fills the responses under a
 * mutex, while the test thread runs the event loop and checks them. Destroying a stream cancels
 * it, waits for its end and then joins the thread.
 */
#include "share_raw_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


namespace pacelark::testing {

std::shared_ptr<grpc::Channel> rawChannel(const std::string& hostPort)
{
    grpc::ChannelArguments args;
    // Without a pool of its own, a channel to the same address could share another channel's TCP
    // connection.
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    return grpc::CreateCustomChannel(hostPort, grpc::InsecureChannelCredentials(), args);
}

namespace {

int socketFrom(const std::string& source)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{};
    // The port stays 0, so the system picks the source port.
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

sockaddr_in loopbackPort(int port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

}  // namespace

int silentConnection(const std::string& source, int port)
{
    const int fd = socketFrom(source);
    if (fd < 0)
        return -1;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const sockaddr_in to = loopbackPort(port);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to));  // in progress, or made
    return fd;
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
        // Finish blocks until the status is there, so it runs before the lock is taken.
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
    // `done` runs with the mutex held, so it must not call responses().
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
    // Checked again because the wait may have timed out.
    return ended_ ? status_ : grpc::Status(grpc::StatusCode::DEADLINE_EXCEEDED, "the stream did not end");
}

std::vector<v1::ListenResponse> RawListen::responses() const
{
    std::lock_guard lock(mutex_);
    return responses_;
}

}  // namespace pacelark::testing
