#include "services/share/server/share_server.h"

#include "services/peer_limits/peer_listener.h"
#include "services/share/server/share_hub.h"
#include "services/share/server/share_service.h"

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <stdexcept>

namespace pacelark::db::share {

ShareServer::ShareServer(DocumentDatabase& database, std::string controllerId,
                         const std::vector<QHostAddress>& addresses, int port, ShareLimits limits)
    : hub_(std::make_shared<ShareHub>(database, std::move(controllerId), limits))
{
    try {
        listener_ = std::make_unique<peer_limits::PeerListener>(addresses, port, limits.peers);
    } catch (const std::runtime_error& error) {
        throw DatabaseError(ErrorCode::Unavailable, error.what());
    }
    addresses_ = listener_->addresses();
    port_ = listener_->port();

    calls_ = std::make_shared<ShareCalls>();
    calls_->mailbox = std::make_shared<firestore::MainThreadMailbox>();
    calls_->hub = hub_;
    calls_->calls = peer_limits::PeerCounter::create(limits.peers.calls);
    calls_->limits = limits;
    service_ = std::make_unique<ShareService>(calls_);

    grpc::ServerBuilder builder;
    // Connections come from the listener only, counted and bounded there.
    acceptor_ = builder.experimental().AddExternalConnectionAcceptor(
        grpc::ServerBuilder::experimental_type::ExternalConnectionType::FROM_FD, grpc::InsecureServerCredentials());
    builder.RegisterService(service_.get());
    builder.SetMaxReceiveMessageSize(limits.peers.requestBytes);
    builder.SetMaxSendMessageSize(limits.peers.responseBytes);
    builder.AddChannelArgument(GRPC_ARG_MAX_CONCURRENT_STREAMS, static_cast<int>(limits.peers.calls.perPeer));
    // A connection that has not finished opening (its first settings) within this time is closed.
    builder.AddChannelArgument(GRPC_ARG_SERVER_HANDSHAKE_TIMEOUT_MS, static_cast<int>(limits.peers.handshake.count()));
    // Peers that vanish without a word are found by pings, so their streams are freed; clients
    // that ping to find a dead controller are allowed to.
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIME_MS, 30'000);
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, 10'000);
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 10'000);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
    // What a peer sends ahead of what the share has handled waits in the connection's buffers:
    // no more than one request per stream. Windows sized for bulk transfers (the bandwidth
    // probe) would let a churning peer park hundreds of MiB there; the share's answers are small.
    builder.AddChannelArgument(GRPC_ARG_HTTP2_BDP_PROBE, 0);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_STREAM_LOOKAHEAD_BYTES, limits.peers.requestBytes);
    // Connections that carry no call for a while are closed.
    builder.AddChannelArgument(GRPC_ARG_MAX_CONNECTION_IDLE_MS, 5 * 60'000);
    server_ = builder.BuildAndStart();
    if (!server_)
        throw DatabaseError(ErrorCode::Unavailable, "the share could not start");
    listener_->start([acceptor = acceptor_.get()](int fd, int listener) {
        grpc::experimental::ExternalConnectionAcceptor::NewConnectionParameters connection;
        connection.listener_fd = listener;
        connection.fd = fd;
        acceptor->HandleNewConnection(&connection);
    });
}

std::size_t ShareServer::connections()
{
    return listener_->connections();
}

ShareServer::~ShareServer()
{
    // No connection comes in from here on, and nothing reaches the UI thread; the calls end on
    // gRPC's threads.
    listener_.reset();
    if (!server_)
        return;
    calls_->mailbox->close();
    server_->Shutdown(std::chrono::system_clock::now());
    server_->Wait();
    server_.reset();
    hub_.reset();
}

}  // namespace pacelark::db::share
