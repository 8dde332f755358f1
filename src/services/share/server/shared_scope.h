#pragma once

#include "services/database/database_error.h"
#include "services/database/document_path.h"

#include <google/firestore/v1/query.pb.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pacelark::db::share {

namespace v1 = google::firestore::v1;

// The project in the resource names of a shared controller: displays on the local network
// address every shared controller under this one name.
inline constexpr const char* kSharedProjectId = "pacelark-local";

// What one shared controller lets others read: its controller document, its cue document
// ("cues/live") and the documents of its schedules collection, nothing else. Every name a peer sends is checked here; whatever
// lies outside (another controller, the controllers collection, a deeper path, another
// project, a malformed name) is NOT_FOUND, so a peer learns nothing about what exists there.
class SharedScope {
public:
    explicit SharedScope(std::string controllerId);

    const std::string& controllerId() const { return controllerId_; }
    // "projects/pacelark-local/databases/(default)"
    std::string databaseName() const;

    // Whether `database` is the one database this scope serves.
    bool isOwnDatabase(std::string_view database) const;
    // The path of a document resource name inside the scope.
    std::optional<DocumentPath> document(std::string_view name) const;
    // The full resource name of a path (which must lie inside the scope).
    std::string resourceName(const DocumentPath& path) const;

    // The collection a query reads: only the schedules collection of the controller, queried
    // whole. Filters, projections, cursors and offsets are INVALID_ARGUMENT (the read side
    // never needs them); ordering by document name and a limit are allowed.
    struct Query {
        CollectionPath collection;
        bool descending = false;
        std::optional<int> limit;
    };
    std::variant<Query, DatabaseError> query(std::string_view parent, const v1::StructuredQuery& query) const;

private:
    std::string controllerId_;
    std::string documentsRoot_;
};

}  // namespace pacelark::db::share
