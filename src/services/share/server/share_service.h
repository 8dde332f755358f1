#pragma once

#include "services/database/wire/main_thread_mailbox.h"
#include "services/peer_limits/peer_counter.h"
#include "services/share/server/share_limits.h"

#include <google/firestore/v1/firestore.grpc.pb.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace pacelark::db::share {

namespace v1 = google::firestore::v1;
class ShareHub;

// What the calls of a share have in common, on gRPC's threads: the way to the hub on the UI
// thread and the calls each peer holds.
struct ShareCalls {
    std::shared_ptr<firestore::MainThreadMailbox> mailbox;
    std::weak_ptr<ShareHub> hub;  // locked on the UI thread only
    std::shared_ptr<peer_limits::PeerCounter> calls;
    ShareLimits limits;
    std::atomic<std::uint64_t> nextStream{1};
};

// The Firestore service of a share, as gRPC's callback API runs it: BatchGetDocuments,
// RunQuery and Listen are handed to the hub on the UI thread; every other method is
// PERMISSION_DENIED, since the share is read-only. Calls from peers outside this computer and
// its local networks are PERMISSION_DENIED too, and calls beyond a peer's bound or the share's
// RESOURCE_EXHAUSTED. A Listen stream's next request is read only once the last one has been
// handled, so a peer that sends faster than the share answers is held back by its connection.
class ShareService final : public v1::Firestore::CallbackService {
public:
    explicit ShareService(std::shared_ptr<ShareCalls> calls) : calls_(std::move(calls)) {}

    grpc::ServerWriteReactor<v1::BatchGetDocumentsResponse>* BatchGetDocuments(
        grpc::CallbackServerContext* context, const v1::BatchGetDocumentsRequest* request) override;
    grpc::ServerWriteReactor<v1::RunQueryResponse>* RunQuery(grpc::CallbackServerContext* context,
                                                             const v1::RunQueryRequest* request) override;
    grpc::ServerBidiReactor<v1::ListenRequest, v1::ListenResponse>* Listen(grpc::CallbackServerContext* context) override;

    grpc::ServerUnaryReactor* GetDocument(grpc::CallbackServerContext*, const v1::GetDocumentRequest*,
                                          v1::Document*) override;
    grpc::ServerUnaryReactor* ListDocuments(grpc::CallbackServerContext*, const v1::ListDocumentsRequest*,
                                            v1::ListDocumentsResponse*) override;
    grpc::ServerUnaryReactor* UpdateDocument(grpc::CallbackServerContext*, const v1::UpdateDocumentRequest*,
                                             v1::Document*) override;
    grpc::ServerUnaryReactor* DeleteDocument(grpc::CallbackServerContext*, const v1::DeleteDocumentRequest*,
                                             google::protobuf::Empty*) override;
    grpc::ServerUnaryReactor* BeginTransaction(grpc::CallbackServerContext*, const v1::BeginTransactionRequest*,
                                               v1::BeginTransactionResponse*) override;
    grpc::ServerUnaryReactor* Commit(grpc::CallbackServerContext*, const v1::CommitRequest*,
                                     v1::CommitResponse*) override;
    grpc::ServerUnaryReactor* Rollback(grpc::CallbackServerContext*, const v1::RollbackRequest*,
                                       google::protobuf::Empty*) override;
    grpc::ServerWriteReactor<v1::ExecutePipelineResponse>* ExecutePipeline(grpc::CallbackServerContext*,
                                                                          const v1::ExecutePipelineRequest*) override;
    grpc::ServerWriteReactor<v1::RunAggregationQueryResponse>* RunAggregationQuery(
        grpc::CallbackServerContext*, const v1::RunAggregationQueryRequest*) override;
    grpc::ServerUnaryReactor* PartitionQuery(grpc::CallbackServerContext*, const v1::PartitionQueryRequest*,
                                             v1::PartitionQueryResponse*) override;
    grpc::ServerBidiReactor<v1::WriteRequest, v1::WriteResponse>* Write(grpc::CallbackServerContext*) override;
    grpc::ServerUnaryReactor* ListCollectionIds(grpc::CallbackServerContext*, const v1::ListCollectionIdsRequest*,
                                                v1::ListCollectionIdsResponse*) override;
    grpc::ServerUnaryReactor* BatchWrite(grpc::CallbackServerContext*, const v1::BatchWriteRequest*,
                                         v1::BatchWriteResponse*) override;
    grpc::ServerUnaryReactor* CreateDocument(grpc::CallbackServerContext*, const v1::CreateDocumentRequest*,
                                             v1::Document*) override;

private:
    std::shared_ptr<ShareCalls> calls_;
};

}  // namespace pacelark::db::share
