#pragma once

#include "utils/clock.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// Typed reads and writes of map-form members shared by the records. Reads throw TypeError
// for a missing member or one of the wrong type, RangeError for a number the product cannot
// hold and FormatError for unreadable instant text; no other exception escapes.
namespace pacelark::map_fields {

using Json = nlohmann::ordered_json;

// `value` itself, when it is a map; TypeError naming `what` otherwise.
const Json& requireMap(const Json& value, const char* what);

// The member `key`, or nullptr when it is absent or null.
const Json* member(const Json& map, const char* key);

std::int64_t requireInteger(const Json& map, const char* key);
std::optional<std::int64_t> optionalInteger(const Json& map, const char* key);
std::optional<int> optionalInt(const Json& map, const char* key);
std::string requireText(const Json& map, const char* key);
std::optional<std::string> optionalText(const Json& map, const char* key);

// Whole milliseconds read as a time span.
Duration requireMilliseconds(const Json& map, const char* key);
std::optional<Duration> optionalMilliseconds(const Json& map, const char* key);
std::optional<Instant> optionalInstant(const Json& map, const char* key);

// Writes: whole milliseconds truncated toward zero; instant text; null for absent values.
Json toMilliseconds(Duration duration);
Json nullableMilliseconds(const std::optional<Duration>& duration);
Json nullableInstant(const std::optional<Instant>& instant);
Json nullableText(const std::optional<std::string>& text);

}  // namespace pacelark::map_fields
