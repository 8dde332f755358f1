#include "services/database/share/share_server.h"

#include "services/database/share/local_network.h"
#include "services/database/share/share_hub.h"
#include "services/database/share/share_service.h"

#include <QTcpServer>
#include <grpcpp/grpcpp.h>

#include <chrono>

namespace pacelark::db::share {
namespace {

constexpr int kPortAttempts = 5;

// A port that is free on every address right now.
int freePort(const std::vector<QHostAddress>& addresses)
{
    QTcpServer probe;
    if (!probe.listen(addresses.front(), 0))
        return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

ShareServer::ShareServer(DocumentDatabase& database, std::string controllerId,
                         const std::vector<QHostAddress>& addresses, int port, ShareLimits limits)
    : hub_(std::make_shared<ShareHub>(database, std::move(controllerId), limits)), addresses_(addresses),
      limits_(limits)
{
    if (addresses_.empty())
        throw DatabaseError(ErrorCode::InvalidArgument, "a share needs an address to listen on");
    bool started = port != 0 && tryStart(port);
    for (int attempt = 0; !started && port == 0 && attempt < kPortAttempts; ++attempt) {
        const int free = addresses_.size() == 1 ? 0 : freePort(addresses_);
        started = (addresses_.size() == 1 || free != 0) && tryStart(free);
    }
    if (!started)
        throw DatabaseError(ErrorCode::Unavailable, port == 0 ? std::string("no free port to share on")
                                                              : "port " + std::to_string(port) + " is taken");
}

bool ShareServer::tryStart(int port)
{
    calls_ = std::make_shared<ShareCalls>();
    calls_->mailbox = std::make_shared<firestore::MainThreadMailbox>();
    calls_->hub = hub_;
    calls_->admission = std::make_shared<PeerAdmission>(limits_.callsPerPeer);
    calls_->limits = limits_;
    service_ = std::make_unique<ShareService>(calls_);

    grpc::ServerBuilder builder;
    std::vector<int> selected(addresses_.size(), 0);
    for (std::size_t i = 0; i < addresses_.size(); ++i)
        builder.AddListeningPort(hostPort(addresses_[i], port), grpc::InsecureServerCredentials(), &selected[i]);
    builder.RegisterService(service_.get());
    builder.SetMaxReceiveMessageSize(limits_.receiveMessageBytes);
    builder.SetMaxSendMessageSize(limits_.sendMessageBytes);
    // Another process on the same port would take some of the connections.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.AddChannelArgument(GRPC_ARG_MAX_CONCURRENT_STREAMS, static_cast<int>(limits_.callsPerPeer));
    // Peers that vanish without a word are found by pings, so their streams are freed; clients
    // that ping to find a dead controller are allowed to.
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIME_MS, 30'000);
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, 10'000);
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 10'000);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
    // Connections that carry no call for a while are closed.
    builder.AddChannelArgument(GRPC_ARG_MAX_CONNECTION_IDLE_MS, 5 * 60'000);
    server_ = builder.BuildAndStart();
    if (!server_)
        return false;
    port_ = port != 0 ? port : selected.front();
    return true;
}

ShareServer::~ShareServer()
{
    if (!server_)
        return;
    // Nothing reaches the UI thread from here on; the calls end on gRPC's threads.
    calls_->mailbox->close();
    server_->Shutdown(std::chrono::system_clock::now());
    server_->Wait();
    server_.reset();
    hub_.reset();
}

}  // namespace pacelark::db::share
