#pragma once

#include "utils/clock.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
std::optional<bool> optionalBool(const Json& map, const char* key);

// Whole milliseconds read as a time span.
Duration requireMilliseconds(const Json& map, const char* key);
std::optional<Duration> optionalMilliseconds(const Json& map, const char* key);
std::optional<Instant> optionalInstant(const Json& map, const char* key);

// Writes: whole milliseconds truncated toward zero; instant text; null for absent values.
Json toMilliseconds(Duration duration);
Json nullableMilliseconds(const std::optional<Duration>& duration);
Json nullableInstant(const std::optional<Instant>& instant);
Json nullableText(const std::optional<std::string>& text);

// Members a record does not know (a newer device's fields) are kept so that writing the record
// back does not erase them. The members of `map` not named in `known`, in the order read; an
// empty map when `map` is not a map.
Json unknownMembersOf(const Json& map, std::span<const std::string_view> known);
// Appends the members of `extra` (a map) to `map`, after the members it already has (the
// records drop unknown members named like a known one, so none is replaced).
void appendMembers(Json& map, const Json& extra);

}  // namespace pacelark::map_fields
