#pragma once

#include "models/json_text.h"

#include <string>

namespace pacelark {

// How a setting is stored as one JSON object under a preference key. A codec names the type
// (Value), the key, and how the value maps to the object and back:
//   static Value fromJson(const nlohmann::ordered_json& object);  // may throw: unreadable
//   static nlohmann::ordered_json toJson(const Value& value);
// A record (a fixed set of members, rather than a map by id) lists the members it writes in
// `static constexpr std::array recordMembers`; members of the stored object that it does not
// know (written by another version) are kept when it is written again.
template <typename Codec>
concept RecordCodec = requires { Codec::recordMembers; };

// The value of stored text: text that is not a readable object gives the default value.
template <typename Codec>
typename Codec::Value decodeSetting(const std::string& text)
{
    try {
        return Codec::fromJson(parseMapText(text));
    } catch (const std::exception&) {
        return typename Codec::Value{};
    }
}

// The stored text of `value`, keeping the members of the record stored before (`previous`) that
// this version does not know.
template <typename Codec>
std::string encodeSetting(const typename Codec::Value& value, const std::string& previous = {})
{
    nlohmann::ordered_json object = Codec::toJson(value);
    if constexpr (RecordCodec<Codec>) {
        nlohmann::ordered_json before;
        try {
            before = parseMapText(previous);
        } catch (const std::exception&) {
            return toJsonText(object);
        }
        for (const auto& [name, member] : before.items()) {
            bool known = false;
            for (const char* own : Codec::recordMembers)
                known = known || name == own;
            if (!known)
                object[name] = member;
        }
    }
    return toJsonText(object);
}

}  // namespace pacelark
