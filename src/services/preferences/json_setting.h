#pragma once

#include "models/json_text.h"
#include "services/preferences/preferences_provider.h"
#include "state/state.h"

#include <memory>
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

// A setting stored as JSON text under one preference key, read leniently: missing or
// unreadable text gives the default value, never an error. The state follows the stored text.
template <typename Codec>
class JsonSetting : public state::Notifier<typename Codec::Value> {
public:
    using Value = typename Codec::Value;

    Value build() override
    {
        const auto preference = preferencesProvider(Codec::key);
        preference_ = this->ref().readNotifier(preference);
        stored_ = this->ref().watch(preference).value_or(std::string());
        return decodeSetting<Codec>(stored_);
    }

    // Stores `next` without waiting; the state follows once it is stored. Callers say why a
    // lost write is acceptable where they call it.
    void storeLater(const Value& next)
    {
        if (preference_)
            pacelark::storeLater(preference_, encodeSetting<Codec>(next, stored_));
    }

    // Shows `next` at once, then stores it as storeLater does.
    void showAndStoreLater(Value next)
    {
        const std::string text = encodeSetting<Codec>(next, stored_);
        this->setState(std::move(next));
        if (preference_)
            pacelark::storeLater(preference_, text);
    }

private:
    std::shared_ptr<Preferences> preference_;
    std::string stored_;
};

template <typename Codec>
using JsonSettingProvider = state::NotifierProvider<JsonSetting<Codec>>;

// The provider of a codec's setting; the same one every time.
template <typename Codec>
const std::shared_ptr<const JsonSettingProvider<Codec>>& jsonSettingProvider()
{
    static const auto provider = JsonSettingProvider<Codec>::create(
        std::string("jsonSettingProvider(") + Codec::key + ")", [] { return std::make_shared<JsonSetting<Codec>>(); });
    return provider;
}

}  // namespace pacelark
