#pragma once

#include "services/database/document_database.h"
#include "services/share/server/share_limits.h"

#include <QHostAddress>

#include <memory>
#include <string>
#include <vector>

namespace grpc {
class Server;
namespace experimental {
class ExternalConnectionAcceptor;
}
}  // namespace grpc

namespace pacelark::peer_limits {
class PeerListener;
}

namespace pacelark::db::share {

class ShareHub;
class ShareService;
struct ShareCalls;

// A controller's own documents served read-only to displays on the local network, over the
// same protocol as the cloud database: a gRPC server fed by a PeerListener on the given
// addresses (this computer's loopback and local-network addresses, never every address),
// answering on the UI thread through `database`. Create, use and destroy on the UI thread;
// `database` must outlive it.
class ShareServer {
public:
    // Listens on `port` of each address that can be bound (0: a free port, the same on all of
    // them); an address that cannot be bound at all is left out. Throws
    // DatabaseError(Unavailable) when no address can be listened on.
    ShareServer(DocumentDatabase& database, std::string controllerId, const std::vector<QHostAddress>& addresses,
                int port, ShareLimits limits = {});
    // Ends every call and stops listening.
    ~ShareServer();
    ShareServer(const ShareServer&) = delete;
    ShareServer& operator=(const ShareServer&) = delete;

    int port() const { return port_; }
    // The addresses listened on.
    const std::vector<QHostAddress>& addresses() const { return addresses_; }
    // Connections open now.
    std::size_t connections();

private:
    std::shared_ptr<ShareHub> hub_;
    std::shared_ptr<ShareCalls> calls_;
    std::unique_ptr<ShareService> service_;
    std::unique_ptr<grpc::experimental::ExternalConnectionAcceptor> acceptor_;
    std::unique_ptr<grpc::Server> server_;
    std::unique_ptr<peer_limits::PeerListener> listener_;
    std::vector<QHostAddress> addresses_;
    int port_ = 0;
};

}  // namespace pacelark::db::share
