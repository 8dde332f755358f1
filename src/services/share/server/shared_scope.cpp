#include "services/share/server/shared_scope.h"

namespace pacelark::db::share {
namespace {

constexpr const char* kControllers = "controllers";
constexpr const char* kSchedules = "schedules";
constexpr const char* kCues = "cues";
constexpr const char* kLiveCues = "live";
constexpr const char* kBranding = "branding";
constexpr const char* kCurrentBranding = "current";
constexpr const char* kNameField = "__name__";

DatabaseError notFound()
{
    return DatabaseError(ErrorCode::NotFound, "no such document is shared here");
}

DatabaseError unsupported(const char* what)
{
    return DatabaseError(ErrorCode::InvalidArgument, std::string("queries with ") + what + " are not served here");
}

}  // namespace

SharedScope::SharedScope(std::string controllerId)
    : controllerId_(std::move(controllerId)), documentsRoot_(databaseName() + "/documents")
{
}

std::string SharedScope::databaseName() const
{
    return std::string("projects/") + kSharedProjectId + "/databases/(default)";
}

bool SharedScope::isOwnDatabase(std::string_view database) const
{
    return database == databaseName();
}

std::optional<DocumentPath> SharedScope::document(std::string_view name) const
{
    // No decoding of any kind: "%2F" stays three characters of a segment, so it can never
    // become a separator.
    if (!name.starts_with(documentsRoot_) || name.size() <= documentsRoot_.size() + 1
        || name[documentsRoot_.size()] != '/')
        return std::nullopt;
    auto path = DocumentPath::parse(name.substr(documentsRoot_.size() + 1));
    if (!path)
        return std::nullopt;
    const auto& segments = path->segments();
    if (segments[0] != kControllers || segments[1] != controllerId_)
        return std::nullopt;
    if (segments.size() == 2 || (segments.size() == 4 && segments[2] == kSchedules))
        return path;
    if (segments.size() == 4 && segments[2] == kCues && segments[3] == kLiveCues)
        return path;
    // The venue's branding, which every display of the controller shows.
    if (segments.size() == 4 && segments[2] == kBranding && segments[3] == kCurrentBranding)
        return path;
    return std::nullopt;
}

std::string SharedScope::resourceName(const DocumentPath& path) const
{
    return documentsRoot_ + "/" + path.str();
}

std::variant<SharedScope::Query, DatabaseError> SharedScope::query(std::string_view parent,
                                                                    const v1::StructuredQuery& query) const
{
    const auto controller = document(parent);
    if (!controller || controller->segments().size() != 2)
        return notFound();
    if (query.from_size() != 1 || query.from(0).collection_id() != kSchedules || query.from(0).all_descendants())
        return notFound();
    if (query.has_where())
        return unsupported("filters");
    if (query.has_select() || query.has_start_at() || query.has_end_at() || query.offset() != 0
        || query.has_find_nearest())
        return unsupported("projections, cursors or offsets");
    Query result{*controller->collection(kSchedules)};
    if (query.order_by_size() > 1
        || (query.order_by_size() == 1 && query.order_by(0).field().field_path() != kNameField))
        return unsupported("an order other than by document name");
    if (query.order_by_size() == 1)
        result.descending = query.order_by(0).direction() == v1::StructuredQuery::DESCENDING;
    if (query.has_limit()) {
        if (query.limit().value() < 0)
            return DatabaseError(ErrorCode::InvalidArgument, "a query limit cannot be negative");
        result.limit = query.limit().value();
    }
    return result;
}

}  // namespace pacelark::db::share
