#include "services/share/server/share_hub.h"

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace pacelark::db::share {
namespace {

template <typename Request>
std::optional<DatabaseError> refusedSelector(const Request& request)
{
    // Transactions belong to writers; reads at a past time need versions the share does not keep.
    switch (request.consistency_selector_case()) {
    case Request::kNewTransaction:
        return DatabaseError(ErrorCode::PermissionDenied, "the shared documents are read-only");
    case Request::kTransaction:
    case Request::kReadTime:
        return DatabaseError(ErrorCode::InvalidArgument, "only reads of the present are served here");
    default:
        return std::nullopt;
    }
}

QCoro::Task<void> answerBatchGet(std::weak_ptr<ShareHub> weak, std::vector<std::pair<std::string, DocumentPath>> wanted,
                                 std::shared_ptr<CallOutbox<v1::BatchGetDocumentsResponse>> outbox)
{
    std::vector<std::optional<Json>> contents;
    try {
        for (const auto& [name, path] : wanted) {
            auto hub = weak.lock();
            if (!hub)
                co_return outbox->abandon(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the share has stopped"));
            auto reading = hub->database().get(path);
            hub.reset();
            contents.push_back(co_await std::move(reading));
        }
    } catch (const DatabaseError& error) {
        co_return outbox->finish(statusOf(error));
    }
    auto hub = weak.lock();
    if (!hub)
        co_return outbox->abandon(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the share has stopped"));
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        v1::BatchGetDocumentsResponse response;
        if (contents[i])
            *response.mutable_found() = hub->stamps().stamp(wanted[i].first, *contents[i]);
        else
            response.set_missing(wanted[i].first);
        *response.mutable_read_time() = hub->stamps().now();
        outbox->send(std::move(response));
    }
    outbox->finish(grpc::Status::OK);
}

QCoro::Task<void> answerQuery(std::weak_ptr<ShareHub> weak, SharedScope::Query query,
                              std::shared_ptr<CallOutbox<v1::RunQueryResponse>> outbox)
{
    std::vector<Document> documents;
    try {
        auto hub = weak.lock();
        if (!hub)
            co_return;
        auto reading = hub->database().getAll(query.collection);
        hub.reset();
        documents = co_await std::move(reading);
    } catch (const DatabaseError& error) {
        co_return outbox->finish(statusOf(error));
    }
    auto hub = weak.lock();
    if (!hub)
        co_return outbox->abandon(grpc::Status(grpc::StatusCode::UNAVAILABLE, "the share has stopped"));
    if (query.descending)
        std::reverse(documents.begin(), documents.end());
    if (query.limit && documents.size() > static_cast<std::size_t>(*query.limit))
        documents.resize(static_cast<std::size_t>(*query.limit));
    for (const auto& document : documents) {
        const auto path = query.collection.document(document.id);
        if (!path)
            continue;
        v1::RunQueryResponse response;
        *response.mutable_document() = hub->stamps().stamp(hub->scope().resourceName(*path), document.data);
        *response.mutable_read_time() = hub->stamps().now();
        outbox->send(std::move(response));
    }
    if (documents.empty()) {
        // An empty result still tells the client when it was read.
        v1::RunQueryResponse response;
        *response.mutable_read_time() = hub->stamps().now();
        outbox->send(std::move(response));
    }
    outbox->finish(grpc::Status::OK);
}

}  // namespace

grpc::Status statusOf(const DatabaseError& error)
{
    return grpc::Status(static_cast<grpc::StatusCode>(error.code()), error.what());
}

ShareHub::ShareHub(DocumentDatabase& database, std::string controllerId, ShareLimits limits)
    : database_(database), scope_(std::move(controllerId)), limits_(limits),
      targets_(peer_limits::PeerCounter::create(limits.targets)), listens_(peer_limits::PeerCounter::create(limits.listens))
{
}

ShareHub::~ShareHub() = default;

void ShareHub::batchGet(const v1::BatchGetDocumentsRequest& request,
                        std::shared_ptr<CallOutbox<v1::BatchGetDocumentsResponse>> outbox)
{
    if (!scope_.isOwnDatabase(request.database()))
        return outbox->finish(statusOf(DatabaseError(ErrorCode::NotFound, "no such database is shared here")));
    if (auto refusal = refusedSelector(request))
        return outbox->finish(statusOf(*refusal));
    if (request.has_mask())
        return outbox->finish(statusOf(DatabaseError(ErrorCode::InvalidArgument, "field masks are not served here")));
    if (request.documents_size() == 0 || static_cast<std::size_t>(request.documents_size()) > limits_.documentsPerRequest)
        return outbox->finish(
            statusOf(DatabaseError(ErrorCode::InvalidArgument, "a get names between one and a few documents")));
    std::vector<std::pair<std::string, DocumentPath>> wanted;
    for (const auto& name : request.documents()) {
        auto path = scope_.document(name);
        if (!path)
            return outbox->finish(statusOf(DatabaseError(ErrorCode::NotFound, "no such document is shared here")));
        wanted.emplace_back(name, std::move(*path));
    }
    answerBatchGet(weak_from_this(), std::move(wanted), std::move(outbox));
}

void ShareHub::runQuery(const v1::RunQueryRequest& request, std::shared_ptr<CallOutbox<v1::RunQueryResponse>> outbox)
{
    if (auto refusal = refusedSelector(request))
        return outbox->finish(statusOf(*refusal));
    auto checked = scope_.query(request.parent(), request.structured_query());
    if (auto* error = std::get_if<DatabaseError>(&checked))
        return outbox->finish(statusOf(*error));
    answerQuery(weak_from_this(), std::get<SharedScope::Query>(std::move(checked)), std::move(outbox));
}

void ShareHub::openListen(std::uint64_t stream, const QHostAddress& peer,
                          std::shared_ptr<CallOutbox<v1::ListenResponse>> outbox)
{
    feeds_[stream] = std::make_unique<ListenFeed>(*this, peer, std::move(outbox));
}

void ShareHub::listenRequest(std::uint64_t stream, const v1::ListenRequest& request)
{
    if (const auto it = feeds_.find(stream); it != feeds_.end())
        it->second->onRequest(request);
}

void ShareHub::closeListen(std::uint64_t stream)
{
    feeds_.erase(stream);
}

}  // namespace pacelark::db::share
