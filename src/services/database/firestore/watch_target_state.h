#pragma once

#include "services/database/database_error.h"

#include <google/firestore/v1/firestore.pb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace pacelark::db::firestore {

namespace v1 = google::firestore::v1;

// What the server has said about one listened target, applied message by message. It tells
// when the documents form a consistent snapshot and keeps the resume token of the last one.
class WatchTargetState {
public:
    using Documents = std::map<std::string, v1::Document>;  // by full document name

    // What the caller does after a message.
    enum class Step {
        None,      // keep reading
        Snapshot,  // documents() is a new consistent snapshot
        Relisten,  // the server's view and ours disagree: listen afresh (the token is dropped)
        Retry,     // the server removed the target for a passing reason: listen afresh after a
                   // pause (the token is dropped); error() says why
        Failed,    // the server removed the target for good: error() says why
    };

    // What one target keeps at most (documents, and their encoded bytes); beyond it the target
    // is dropped as by a server overloaded (Retry, RESOURCE_EXHAUSTED).
    struct Bounds {
        std::optional<std::size_t> documents;
        std::optional<std::size_t> bytes;
    };

    explicit WatchTargetState(std::int32_t targetId, Bounds bounds = {}) : targetId_(targetId), bounds_(bounds) {}

    std::int32_t targetId() const { return targetId_; }
    // Called when a stream opens: with a resume token the server sends only what changed since
    // the last snapshot; without one it sends everything again.
    void beginStream();
    Step apply(const v1::ListenResponse& response);

    // The documents of the last snapshot.
    const Documents& documents() const { return snapshot_; }
    const std::string& resumeToken() const { return resumeToken_; }
    const std::optional<DatabaseError>& error() const { return error_; }

private:
    bool concernsUs(const google::protobuf::RepeatedField<std::int32_t>& targetIds) const;
    Step applyTargetChange(const v1::TargetChange& change);
    Step applyFilter(const v1::ExistenceFilter& filter);
    void keep(const v1::Document& document);
    void drop(const std::string& name);
    Step checkBounds();

    std::int32_t targetId_;
    Bounds bounds_;
    Documents snapshot_;
    Documents pending_;
    std::size_t pendingBytes_ = 0;
    bool current_ = false;
    std::string resumeToken_;
    std::string pendingResumeToken_;
    std::optional<DatabaseError> error_;
};

}  // namespace pacelark::db::firestore
