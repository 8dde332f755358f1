#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark::db {

// Whether text can be one segment of a document path: non-empty valid UTF-8 of at most 1500
// bytes, without "/", not "." or "..", and not of the reserved form "__...__". Ids that users
// type pass through here before they become part of a path.
bool isValidPathSegment(std::string_view segment);

class CollectionPath;

// The path of one document: an even number of valid segments, e.g. "controllers/abc123".
class DocumentPath {
public:
    static std::optional<DocumentPath> parse(std::string_view path);

    std::string str() const;
    // The last segment: the document's id.
    const std::string& id() const { return segments_.back(); }
    CollectionPath parent() const;
    // The sub-collection `id` of this document, if `id` is a valid segment.
    std::optional<CollectionPath> collection(std::string_view id) const;
    const std::vector<std::string>& segments() const { return segments_; }

    friend bool operator==(const DocumentPath&, const DocumentPath&) = default;

private:
    friend class CollectionPath;
    explicit DocumentPath(std::vector<std::string> segments) : segments_(std::move(segments)) {}
    std::vector<std::string> segments_;
};

// The path of one collection: an odd number of valid segments, e.g. "controllers/abc123/schedules".
class CollectionPath {
public:
    static std::optional<CollectionPath> parse(std::string_view path);

    std::string str() const;
    // The last segment: the collection's id.
    const std::string& id() const { return segments_.back(); }
    // The document this collection lives under; none for a top-level collection.
    std::optional<DocumentPath> parent() const;
    // The document `id` of this collection, if `id` is a valid segment.
    std::optional<DocumentPath> document(std::string_view id) const;
    const std::vector<std::string>& segments() const { return segments_; }

    friend bool operator==(const CollectionPath&, const CollectionPath&) = default;

private:
    friend class DocumentPath;
    explicit CollectionPath(std::vector<std::string> segments) : segments_(std::move(segments)) {}
    std::vector<std::string> segments_;
};

}  // namespace pacelark::db
