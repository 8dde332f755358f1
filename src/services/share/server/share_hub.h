#pragma once

#include "services/database/document_database.h"
#include "services/share/server/call_outbox.h"
#include "services/share/server/document_stamps.h"
#include "services/share/server/listen_feed.h"
#include "services/peer_limits/peer_counter.h"
#include "services/share/server/resume_tokens.h"
#include "services/share/server/share_limits.h"
#include "services/share/server/shared_scope.h"

#include <google/firestore/v1/firestore.pb.h>

#include <cstdint>
#include <map>
#include <memory>

namespace pacelark::db::share {

// The read side of a share, on the UI thread: answers the calls that the server hands over,
// reading through the database. Every name and query is confined to the shared scope first.
class ShareHub : public std::enable_shared_from_this<ShareHub> {
public:
    ShareHub(DocumentDatabase& database, std::string controllerId, ShareLimits limits);
    ~ShareHub();
    ShareHub(const ShareHub&) = delete;
    ShareHub& operator=(const ShareHub&) = delete;

    void batchGet(const v1::BatchGetDocumentsRequest& request,
                  std::shared_ptr<CallOutbox<v1::BatchGetDocumentsResponse>> outbox);
    void runQuery(const v1::RunQueryRequest& request, std::shared_ptr<CallOutbox<v1::RunQueryResponse>> outbox);

    // Listen streams, by an id the server gives each; `peer` is where the stream comes from.
    void openListen(std::uint64_t stream, const QHostAddress& peer,
                    std::shared_ptr<CallOutbox<v1::ListenResponse>> outbox);
    void listenRequest(std::uint64_t stream, const v1::ListenRequest& request);
    void closeListen(std::uint64_t stream);

    DocumentDatabase& database() { return database_; }
    const SharedScope& scope() const { return scope_; }
    const ShareLimits& limits() const { return limits_; }
    DocumentStamps& stamps() { return stamps_; }
    ResumeTokens& tokens() { return tokens_; }
    // The Listen targets and the listens behind them that peers hold, against the share's bounds.
    peer_limits::PeerCounter& targets() { return *targets_; }
    peer_limits::PeerCounter& listens() { return *listens_; }

private:
    DocumentDatabase& database_;
    SharedScope scope_;
    ShareLimits limits_;
    DocumentStamps stamps_;
    ResumeTokens tokens_;
    std::shared_ptr<peer_limits::PeerCounter> targets_;
    std::shared_ptr<peer_limits::PeerCounter> listens_;
    std::map<std::uint64_t, std::unique_ptr<ListenFeed>> feeds_;
};

// The gRPC status of a failure.
grpc::Status statusOf(const DatabaseError& error);

}  // namespace pacelark::db::share
