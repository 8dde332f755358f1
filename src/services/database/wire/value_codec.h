#pragma once

#include "services/database/document_database.h"

#include <google/firestore/v1/document.pb.h>

namespace pacelark::db::firestore {

// Document content to Firestore fields: objects become maps, arrays arrays, integers integers,
// text strings, floating-point numbers doubles, booleans booleans, null null. The content must
// have passed checkDocumentContent.
void contentToFields(const Json& content, google::protobuf::Map<std::string, google::firestore::v1::Value>& fields);

// Firestore fields to document content, keys in ascending byte order. Value types that the
// product never writes still come out as JSON that no record decoder mistakes for its own
// integers, texts or lists, so decoders reject them with their own errors:
//   double → JSON float, boolean → JSON bool,
//   timestamp → {"__timestamp__": "2024-01-02T03:04:05.000006Z"} (RFC 3339, UTC),
//   bytes → {"__bytes__": "<base64>"}, reference → {"__reference__": "projects/…/documents/…"},
//   geo point → {"__geopoint__": {"latitude": 1.5, "longitude": 2.5}},
//   any other kind → {"__unsupported__": "<kind>"}, no value at all → null,
//   an array, map or geo point that would nest kMaxJsonDepth levels or more →
//   {"__unsupported__": "nesting"}, so the content never nests deeper than the limit.
Json fieldsToContent(const google::protobuf::Map<std::string, google::firestore::v1::Value>& fields);

// One value as content at the top level.
Json valueToJson(const google::firestore::v1::Value& value);

}  // namespace pacelark::db::firestore
