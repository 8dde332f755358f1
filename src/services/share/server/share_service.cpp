#include "services/share/server/share_service.h"

#include "services/share/server/call_outbox.h"
#include "services/peer_limits/network_addresses.h"
#include "services/share/server/share_hub.h"

#include <mutex>
#include <variant>

namespace pacelark::db::share {
namespace {

const grpc::Status kReadOnly(grpc::StatusCode::PERMISSION_DENIED, "the shared documents are read-only");
const grpc::Status kNotLocal(grpc::StatusCode::PERMISSION_DENIED, "only peers on a local network are served");
const grpc::Status kTooMany(grpc::StatusCode::RESOURCE_EXHAUSTED, "too many calls from this peer or from all");

// A call answered at once with one status.
template <typename Base>
class Refusal final : public Base {
public:
    explicit Refusal(const grpc::Status& status) { this->Finish(status); }
    void OnDone() override { delete this; }
};

// A call from a peer that may make it: where it comes from, and its place among the calls.
struct Admitted {
    QHostAddress peer;
    peer_limits::PeerCounter::Ticket ticket;
};

std::variant<Admitted, grpc::Status> admit(ShareCalls& calls, grpc::CallbackServerContext* context)
{
    const auto address = peer_limits::peerAddress(context->peer());
    if (!address || !peer_limits::isLocalNetworkAddress(*address))
        return kNotLocal;
    auto ticket = calls.calls->take(*address);
    if (!ticket)
        return kTooMany;
    return Admitted{*address, std::move(*ticket)};
}

// BatchGetDocuments and RunQuery: the request goes to the hub, its answers come back through
// the outbox.
template <typename Request, typename Response>
class ReadCall final : public grpc::ServerWriteReactor<Response> {
public:
    using Answer = void (ShareHub::*)(const Request&, std::shared_ptr<CallOutbox<Response>>);

    ReadCall(const std::shared_ptr<ShareCalls>& calls, Admitted admitted, const Request& request, Answer answer)
        : ticket_(std::move(admitted.ticket)),
          outbox_(std::make_shared<CallOutbox<Response>>(
              typename CallOutbox<Response>::Reactor{[this](const Response* r) { this->StartWrite(r); },
                                                     [this](grpc::Status s) { this->Finish(std::move(s)); }},
              calls->limits.queuedMessages))
    {
        calls->mailbox->post([hub = calls->hub, request, outbox = outbox_, answer] {
            if (auto locked = hub.lock())
                ((*locked).*answer)(request, outbox);
            else
                outbox->abandon(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the share has stopped"));
        });
    }

    void OnWriteDone(bool ok) override { outbox_->onWriteDone(ok); }
    void OnCancel() override { outbox_->abandon(grpc::Status::CANCELLED); }
    void OnDone() override { delete this; }

private:
    peer_limits::PeerCounter::Ticket ticket_;
    std::shared_ptr<CallOutbox<Response>> outbox_;
};

class ListenCall;

// The way from the UI thread back to a Listen call, to read its next request: never once the
// call is finishing (a read started then could outlive the call), never after it is done.
struct ReadGate {
    std::recursive_mutex mutex;
    ListenCall* call = nullptr;
    bool finishing = false;
};

// Listen: each request goes to the stream's feed on the UI thread, and the next one is read
// only when it has been handled there; the feed's answers come back through the outbox. The
// feed is dropped when the call ends.
class ListenCall final : public grpc::ServerBidiReactor<v1::ListenRequest, v1::ListenResponse> {
public:
    ListenCall(std::shared_ptr<ShareCalls> calls, Admitted admitted)
        : calls_(std::move(calls)), ticket_(std::move(admitted.ticket)), stream_(calls_->nextStream++),
          gate_(std::make_shared<ReadGate>()),
          outbox_(std::make_shared<CallOutbox<v1::ListenResponse>>(
              CallOutbox<v1::ListenResponse>::Reactor{[this](const v1::ListenResponse* r) { StartWrite(r); },
                                                     [this](grpc::Status s) { finish(std::move(s)); }},
              calls_->limits.queuedMessages))
    {
        gate_->call = this;
        calls_->mailbox->post([hub = calls_->hub, stream = stream_, peer = admitted.peer, outbox = outbox_] {
            if (auto locked = hub.lock())
                locked->openListen(stream, peer, outbox);
            else
                outbox->abandon(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the share has stopped"));
        });
        StartRead(&request_);
    }

    void OnReadDone(bool ok) override
    {
        if (!ok) {
            // The peer has stopped sending: nothing more will be asked of this stream.
            outbox_->finish(grpc::Status::OK);
            return;
        }
        calls_->mailbox->post([hub = calls_->hub, stream = stream_, request = std::move(request_), gate = gate_] {
            if (auto locked = hub.lock())
                locked->listenRequest(stream, request);
            std::lock_guard lock(gate->mutex);
            if (gate->call && !gate->finishing)
                gate->call->readNext();
        });
    }

    void OnWriteDone(bool ok) override { outbox_->onWriteDone(ok); }
    void OnCancel() override { outbox_->abandon(grpc::Status::CANCELLED); }

    void OnDone() override
    {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->call = nullptr;
        }
        calls_->mailbox->post([hub = calls_->hub, stream = stream_] {
            if (auto locked = hub.lock())
                locked->closeListen(stream);
        });
        delete this;
    }

private:
    void readNext()
    {
        request_.Clear();
        StartRead(&request_);
    }

    void finish(grpc::Status status)
    {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->finishing = true;
        }
        Finish(std::move(status));
    }

    std::shared_ptr<ShareCalls> calls_;
    peer_limits::PeerCounter::Ticket ticket_;
    const std::uint64_t stream_;
    std::shared_ptr<ReadGate> gate_;
    std::shared_ptr<CallOutbox<v1::ListenResponse>> outbox_;
    v1::ListenRequest request_;
};

}  // namespace

grpc::ServerWriteReactor<v1::BatchGetDocumentsResponse>* ShareService::BatchGetDocuments(
    grpc::CallbackServerContext* context, const v1::BatchGetDocumentsRequest* request)
{
    auto admitted = admit(*calls_, context);
    if (auto* refusal = std::get_if<grpc::Status>(&admitted))
        return new Refusal<grpc::ServerWriteReactor<v1::BatchGetDocumentsResponse>>(*refusal);
    return new ReadCall<v1::BatchGetDocumentsRequest, v1::BatchGetDocumentsResponse>(
        calls_, std::get<Admitted>(std::move(admitted)), *request, &ShareHub::batchGet);
}

grpc::ServerWriteReactor<v1::RunQueryResponse>* ShareService::RunQuery(grpc::CallbackServerContext* context,
                                                                       const v1::RunQueryRequest* request)
{
    auto admitted = admit(*calls_, context);
    if (auto* refusal = std::get_if<grpc::Status>(&admitted))
        return new Refusal<grpc::ServerWriteReactor<v1::RunQueryResponse>>(*refusal);
    return new ReadCall<v1::RunQueryRequest, v1::RunQueryResponse>(calls_, std::get<Admitted>(std::move(admitted)),
                                                                   *request, &ShareHub::runQuery);
}

grpc::ServerBidiReactor<v1::ListenRequest, v1::ListenResponse>* ShareService::Listen(
    grpc::CallbackServerContext* context)
{
    auto admitted = admit(*calls_, context);
    if (auto* refusal = std::get_if<grpc::Status>(&admitted))
        return new Refusal<grpc::ServerBidiReactor<v1::ListenRequest, v1::ListenResponse>>(*refusal);
    return new ListenCall(calls_, std::get<Admitted>(std::move(admitted)));
}

// Everything else would write, or list what is not shared.
#define PACELARK_REFUSED_UNARY(Method, Request, Response)                                                  \
    grpc::ServerUnaryReactor* ShareService::Method(grpc::CallbackServerContext*, const Request*, Response*) \
    {                                                                                                       \
        return new Refusal<grpc::ServerUnaryReactor>(kReadOnly);                                            \
    }
PACELARK_REFUSED_UNARY(GetDocument, v1::GetDocumentRequest, v1::Document)
PACELARK_REFUSED_UNARY(ListDocuments, v1::ListDocumentsRequest, v1::ListDocumentsResponse)
PACELARK_REFUSED_UNARY(UpdateDocument, v1::UpdateDocumentRequest, v1::Document)
PACELARK_REFUSED_UNARY(DeleteDocument, v1::DeleteDocumentRequest, google::protobuf::Empty)
PACELARK_REFUSED_UNARY(BeginTransaction, v1::BeginTransactionRequest, v1::BeginTransactionResponse)
PACELARK_REFUSED_UNARY(Commit, v1::CommitRequest, v1::CommitResponse)
PACELARK_REFUSED_UNARY(Rollback, v1::RollbackRequest, google::protobuf::Empty)
PACELARK_REFUSED_UNARY(PartitionQuery, v1::PartitionQueryRequest, v1::PartitionQueryResponse)
PACELARK_REFUSED_UNARY(ListCollectionIds, v1::ListCollectionIdsRequest, v1::ListCollectionIdsResponse)
PACELARK_REFUSED_UNARY(BatchWrite, v1::BatchWriteRequest, v1::BatchWriteResponse)
PACELARK_REFUSED_UNARY(CreateDocument, v1::CreateDocumentRequest, v1::Document)
#undef PACELARK_REFUSED_UNARY

grpc::ServerWriteReactor<v1::ExecutePipelineResponse>* ShareService::ExecutePipeline(
    grpc::CallbackServerContext*, const v1::ExecutePipelineRequest*)
{
    return new Refusal<grpc::ServerWriteReactor<v1::ExecutePipelineResponse>>(kReadOnly);
}

grpc::ServerWriteReactor<v1::RunAggregationQueryResponse>* ShareService::RunAggregationQuery(
    grpc::CallbackServerContext*, const v1::RunAggregationQueryRequest*)
{
    return new Refusal<grpc::ServerWriteReactor<v1::RunAggregationQueryResponse>>(kReadOnly);
}

grpc::ServerBidiReactor<v1::WriteRequest, v1::WriteResponse>* ShareService::Write(grpc::CallbackServerContext*)
{
    return new Refusal<grpc::ServerBidiReactor<v1::WriteRequest, v1::WriteResponse>>(kReadOnly);
}

}  // namespace pacelark::db::share
