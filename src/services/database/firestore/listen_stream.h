#pragma once

#include "services/database/firestore/rpc_client.h"

#include <functional>
#include <memory>

namespace pacelark::db::firestore {

class ListenReactor;

// One open Listen stream. Its handlers run on the UI thread, each message in order and then,
// once, the final status. close() cancels the stream; its final status still arrives.
class ListenStream {
public:
    struct Handlers {
        std::function<void(v1::ListenResponse)> onMessage;
        std::function<void(grpc::Status)> onClosed;
    };

    // Opens a stream and sends `request` (one target) as its first and only message.
    static std::shared_ptr<ListenStream> open(const RpcContext& rpc, const v1::ListenRequest& request, Handlers handlers);

    void close();

private:
    std::weak_ptr<ListenReactor> reactor_;
};

}  // namespace pacelark::db::firestore
