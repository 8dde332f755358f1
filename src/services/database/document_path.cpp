#include "services/database/document_path.h"

#include "services/database/json_content.h"

namespace pacelark::db {
namespace {

constexpr std::size_t kMaxSegmentBytes = 1500;

bool isReserved(std::string_view segment)
{
    return segment.size() >= 4 && segment.starts_with("__") && segment.ends_with("__");
}

std::optional<std::vector<std::string>> splitSegments(std::string_view path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isValidPathSegment(segment))
            return std::nullopt;
        segments.emplace_back(segment);
        if (slash == std::string_view::npos)
            return segments;
        start = slash + 1;
    }
}

std::string join(const std::vector<std::string>& segments)
{
    std::string out;
    for (const auto& segment : segments) {
        if (!out.empty())
            out += '/';
        out += segment;
    }
    return out;
}

}  // namespace

bool isValidPathSegment(std::string_view segment)
{
    return !segment.empty() && segment.size() <= kMaxSegmentBytes && segment.find('/') == std::string_view::npos
        && segment != "." && segment != ".." && !isReserved(segment) && isValidUtf8(segment);
}

std::optional<DocumentPath> DocumentPath::parse(std::string_view path)
{
    auto segments = splitSegments(path);
    if (!segments || segments->size() % 2 != 0)
        return std::nullopt;
    return DocumentPath(std::move(*segments));
}

std::string DocumentPath::str() const
{
    return join(segments_);
}

CollectionPath DocumentPath::parent() const
{
    return CollectionPath({segments_.begin(), segments_.end() - 1});
}

std::optional<CollectionPath> DocumentPath::collection(std::string_view id) const
{
    if (!isValidPathSegment(id))
        return std::nullopt;
    auto segments = segments_;
    segments.emplace_back(id);
    return CollectionPath(std::move(segments));
}

std::optional<CollectionPath> CollectionPath::parse(std::string_view path)
{
    auto segments = splitSegments(path);
    if (!segments || segments->size() % 2 != 1)
        return std::nullopt;
    return CollectionPath(std::move(*segments));
}

std::string CollectionPath::str() const
{
    return join(segments_);
}

std::optional<DocumentPath> CollectionPath::parent() const
{
    if (segments_.size() == 1)
        return std::nullopt;
    return DocumentPath({segments_.begin(), segments_.end() - 1});
}

std::optional<DocumentPath> CollectionPath::document(std::string_view id) const
{
    if (!isValidPathSegment(id))
        return std::nullopt;
    auto segments = segments_;
    segments.emplace_back(id);
    return DocumentPath(std::move(segments));
}

}  // namespace pacelark::db
