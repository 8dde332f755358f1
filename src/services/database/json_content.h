#pragma once

#include "services/database/document_database.h"

namespace pacelark::db {

// Whether text is strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Throws DatabaseError(InvalidArgument) unless `content` can be stored as a document by both
// backends: an object whose values are objects, arrays, integers in the signed 64-bit
// range, UTF-8 text, floating-point numbers, booleans or nulls, nested at most kMaxJsonDepth
// levels deep (the object itself is the first).
void checkDocumentContent(const Json& content);

// The same value with the members of every object in ascending byte order of their keys: the
// order in which documents are read back.
Json withSortedKeys(const Json& value);

}  // namespace pacelark::db
