#pragma once

#include "services/remote/remote_exchange.h"

#include <QHostAddress>

#include <memory>
#include <vector>

namespace pacelark::remote {

// A transport listening for remote control, as its owner sees it.
class RemoteListener {
public:
    virtual ~RemoteListener() = default;
    virtual int port() const = 0;
    virtual const std::vector<QHostAddress>& addresses() const = 0;
};

// The HTTP and WebSocket server over `handler`, on `port` of each address that can be bound
// (0: a free port, the same on all). Throws std::runtime_error when no address can be listened
// on. Create, use and destroy on one thread (the UI thread); `handler` must outlive it.
std::unique_ptr<RemoteListener> listenForRemote(RemoteHandler& handler, const std::vector<QHostAddress>& addresses,
                                                int port);

}  // namespace pacelark::remote
