/*
 * Runs one bidirectional gRPC call and hands its messages and final status to the UI thread
 * through the mailbox. open() starts a reactor that keeps itself alive and is held only weakly, so
 * dropping the ListenStream does not end the call. Each message is posted before the next read
 * starts, and gRPC calls OnDone after the last read callback, so the status is posted last.
 */
#include "services/database/firestore/listen_stream.h"

namespace pacelark::db::firestore {

// The gRPC side of a ListenStream, on gRPC's threads. Owns itself (through the registry and
// self_) until the call is over.
class ListenReactor final : public grpc::ClientBidiReactor<v1::ListenRequest, v1::ListenResponse> {
public:
    ListenReactor(const RpcContext& rpc, const v1::ListenRequest& request, ListenStream::Handlers handlers)
        : ticket_(rpc.registry), request_(request), handlers_(std::move(handlers)), mailbox_(rpc.mailbox),
          registry_(rpc.registry)
    {
        rpc.prepare(context_, true);
    }

    static std::shared_ptr<ListenReactor> start(const RpcContext& rpc, const v1::ListenRequest& request,
                                                ListenStream::Handlers handlers)
    {
        auto reactor = std::make_shared<ListenReactor>(rpc, request, std::move(handlers));
        // Set before the call starts, since OnDone may run on another thread before start()
        // returns, and it gives this reference up.
        reactor->self_ = reactor;
        rpc.registry->add(std::shared_ptr<grpc::ClientContext>(reactor, &reactor->context_));
        rpc.stub->async()->Listen(&reactor->context_, reactor.get());
        reactor->StartWrite(&reactor->request_);
        reactor->StartRead(&reactor->response_);
        reactor->StartCall();
        return reactor;
    }

    void cancel() { context_.TryCancel(); }

    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        mailbox_->post([onMessage = handlers_.onMessage, response = std::move(response_)]() mutable {
            onMessage(std::move(response));
        });
        response_.Clear();
        StartRead(&response_);
    }

    void OnDone(const grpc::Status& status) override
    {
        mailbox_->post([onClosed = handlers_.onClosed, status] { onClosed(status); });
        registry_->remove(&context_);
        // This may be the last reference. Held by a local, it destroys the reactor only as the
        // function returns, not while its members are in use.
        const auto self = std::move(self_);
    }

private:
    CallRegistry::Ticket ticket_;
    grpc::ClientContext context_;
    v1::ListenRequest request_;
    v1::ListenResponse response_;
    ListenStream::Handlers handlers_;
    std::shared_ptr<MainThreadMailbox> mailbox_;
    std::shared_ptr<CallRegistry> registry_;
    std::shared_ptr<ListenReactor> self_;
};

std::shared_ptr<ListenStream> ListenStream::open(const RpcContext& rpc, const v1::ListenRequest& request,
                                                 Handlers handlers)
{
    auto stream = std::make_shared<ListenStream>();
    stream->reactor_ = ListenReactor::start(rpc, request, std::move(handlers));
    return stream;
}

void ListenStream::close()
{
    // Once the reactor is gone this does nothing. Until then the local reference keeps it alive
    // through TryCancel, even if the call ends meanwhile.
    if (auto reactor = reactor_.lock())
        reactor->cancel();
}

}  // namespace pacelark::db::firestore
