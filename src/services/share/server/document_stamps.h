#pragma once

#include "services/database/document_database.h"
#include "utils/clock.h"

#include <google/firestore/v1/document.pb.h>

#include <cstdint>
#include <map>
#include <string>

namespace pacelark::db::share {

namespace v1 = google::firestore::v1;

// A fingerprint of a document's content: equal contents give equal fingerprints.
std::uint64_t contentDigest(const Json& content);

// The times a Firestore document carries, which the embedded database does not keep: a
// document is created when the share first sees it and updated whenever its content is seen to
// differ. Update times strictly increase, so every client that compares them sees every
// change. UI thread only.
class DocumentStamps {
public:
    // The document `name` with `content`, stamped.
    v1::Document stamp(const std::string& name, const Json& content);
    // The document is gone; its next appearance is a new creation.
    void forget(const std::string& name) { seen_.erase(name); }
    // A time after every time given so far.
    google::protobuf::Timestamp now();

private:
    struct Seen {
        std::uint64_t digest;
        Instant created;
        Instant updated;
    };
    Instant tick();

    std::map<std::string, Seen> seen_;
    Instant last_{};
};

google::protobuf::Timestamp toTimestamp(Instant instant);

}  // namespace pacelark::db::share
