#include "models/map_fields.h"

#include "models/errors.h"
#include "models/instant_text.h"
#include "utils/checked_math.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace pacelark::map_fields {
namespace {

[[noreturn]] void typeError(const char* key, const char* expected)
{
    throw TypeError(std::string("Member \"") + key + "\" must be " + expected);
}

std::int64_t toInt64(const Json& value, const char* key)
{
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw RangeError(std::string("Member \"") + key + "\" is out of range");
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (!value.is_number_integer())
        typeError(key, "an integer");
    return value.get<std::int64_t>();
}

Duration fromMilliseconds(std::int64_t ms, const char* key)
{
    std::int64_t micros = 0;
    if (!checkedMul(ms, 1000, micros))
        throw RangeError(std::string("Member \"") + key + "\" is out of range");
    return Duration(micros);
}

}  // namespace

const Json& requireMap(const Json& value, const char* what)
{
    if (!value.is_object())
        throw TypeError(std::string(what) + " must be a map");
    return value;
}

const Json* member(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::int64_t requireInteger(const Json& map, const char* key)
{
    const Json* value = member(map, key);
    if (!value)
        typeError(key, "an integer");
    return toInt64(*value, key);
}

std::optional<std::int64_t> optionalInteger(const Json& map, const char* key)
{
    const Json* value = member(map, key);
    if (!value)
        return std::nullopt;
    return toInt64(*value, key);
}

std::optional<int> optionalInt(const Json& map, const char* key)
{
    const std::optional<std::int64_t> value = optionalInteger(map, key);
    if (!value)
        return std::nullopt;
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        throw RangeError(std::string("Member \"") + key + "\" is out of range");
    return static_cast<int>(*value);
}

std::string requireText(const Json& map, const char* key)
{
    const Json* value = member(map, key);
    if (!value || !value->is_string())
        typeError(key, "text");
    return value->get<std::string>();
}

std::optional<std::string> optionalText(const Json& map, const char* key)
{
    const Json* value = member(map, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        typeError(key, "text or null");
    return value->get<std::string>();
}

std::optional<bool> optionalBool(const Json& map, const char* key)
{
    const Json* value = member(map, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        typeError(key, "true, false or null");
    return value->get<bool>();
}

Duration requireMilliseconds(const Json& map, const char* key)
{
    return fromMilliseconds(requireInteger(map, key), key);
}

std::optional<Duration> optionalMilliseconds(const Json& map, const char* key)
{
    const std::optional<std::int64_t> ms = optionalInteger(map, key);
    if (!ms)
        return std::nullopt;
    return fromMilliseconds(*ms, key);
}

std::optional<Instant> optionalInstant(const Json& map, const char* key)
{
    const std::optional<std::string> text = optionalText(map, key);
    if (!text)
        return std::nullopt;
    return parseInstant(*text);
}

Json toMilliseconds(Duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

Json nullableMilliseconds(const std::optional<Duration>& duration)
{
    return duration ? toMilliseconds(*duration) : Json(nullptr);
}

Json nullableInstant(const std::optional<Instant>& instant)
{
    return instant ? Json(formatInstant(*instant)) : Json(nullptr);
}

Json nullableText(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

Json unknownMembersOf(const Json& map, std::span<const std::string_view> known)
{
    Json others = Json::object();
    if (!map.is_object())
        return others;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            others[it.key()] = it.value();
    }
    return others;
}

void appendMembers(Json& map, const Json& extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        map[it.key()] = it.value();
}

}  // namespace pacelark::map_fields
