#pragma once

#include "services/database/document_database.h"
#include "services/share/server/call_outbox.h"
#include "services/peer_limits/peer_counter.h"
#include "services/share/server/resume_tokens.h"
#include "services/share/server/shared_scope.h"
#include "utils/one_shot_timer.h"

#include <google/firestore/v1/firestore.pb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pacelark::db::share {

namespace v1 = google::firestore::v1;
class ShareHub;

// One Listen stream of a peer, served on the UI thread: each target it adds is followed
// through the database, and what changed is sent in the order clients expect: ADD, the
// documents, CURRENT with a resume token, then a target-less NO_CHANGE with a read time that
// marks a consistent snapshot; after that the changes of each snapshot, deletions included,
// each closed by such a NO_CHANGE. A target added with a token of this run is sent only what
// changed since; with any other token it is RESET and sent whole. Heartbeats keep a quiet
// stream recognisably alive; a stream with no target is closed after a while. The targets and
// listens of a stream count against its peer's and the share's bounds; a target beyond them is
// refused. When a listen behind a target loses the database (its reads fail for a while), the
// stream ends with UNAVAILABLE: its marks would otherwise tell the peer that what it has is
// current.
class ListenFeed {
public:
    using Outbox = CallOutbox<v1::ListenResponse>;

    ListenFeed(ShareHub& hub, QHostAddress peer, std::shared_ptr<Outbox> outbox);
    ~ListenFeed();
    ListenFeed(const ListenFeed&) = delete;
    ListenFeed& operator=(const ListenFeed&) = delete;

    void onRequest(const v1::ListenRequest& request);

private:
    struct Target {
        std::int32_t id = 0;
        bool once = false;
        std::map<std::string, DocumentPath> paths;  // a documents target: by resource name
        std::optional<SharedScope::Query> query;    // a query target
        std::vector<ListenRegistration> registrations;
        std::set<std::string> awaiting;  // listens that have not delivered their first event
        std::map<std::string, Json> documents;  // by resource name
        SentDocuments sent;
        bool current = false;
        std::string token;
        std::optional<peer_limits::PeerCounter::Ticket> ticket;  // the target's place among the peer's
        std::vector<peer_limits::PeerCounter::Ticket> listens;   // and those of its listens
    };

    void addTarget(const v1::Target& request);
    std::optional<DatabaseError> followDocuments(Target& target, const v1::Target::DocumentsTarget& documents);
    std::optional<DatabaseError> followQuery(Target& target, const v1::Target::QueryTarget& query);
    std::optional<DatabaseError> countIn(Target& target);
    void listen(Target& target);
    void refuseTarget(std::int32_t id, ErrorCode code, const std::string& message);
    void onDocument(std::int32_t id, const std::string& name, std::optional<Json> content);
    void onCollection(std::int32_t id, std::vector<Document> documents);
    void flush(Target& target);
    void sendSnapshotMark();
    std::int32_t freeTargetId() const;
    void armTimers();
    void beat();
    // Ends the stream; Cancelled ends it quietly (status OK).
    void end(ErrorCode code, const std::string& message);

    ShareHub& hub_;
    const QHostAddress peer_;
    std::shared_ptr<Outbox> outbox_;
    std::map<std::int32_t, Target> targets_;
    std::unique_ptr<OneShotTimer> idle_;
    std::unique_ptr<OneShotTimer> heartbeat_;
    bool ended_ = false;
};

}  // namespace pacelark::db::share
