#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"

#include <array>
#include <string>
#include <vector>

namespace pacelark {

// The messages the operator keeps at hand to send to the speaker, in the order shown. A device
// that never changed them has a few common ones. Stored as {"messages": ["Wrap up", ...]};
// entries that are not texts, empty or too long for a cue are left out when read.
struct SavedMessages {
    std::vector<std::string> messages = presets();
    static std::vector<std::string> presets();
    friend bool operator==(const SavedMessages&, const SavedMessages&) = default;

    // With `text` added at the end; the same list when it is empty or already there.
    SavedMessages adding(const std::string& text) const;
    SavedMessages removing(std::size_t index) const;
};

struct SavedMessagesCodec {
    using Value = SavedMessages;
    static constexpr const char* key = preference_keys::savedMessages;
    static constexpr std::array recordMembers{"messages"};
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& saved);
};
inline const auto& savedMessagesProvider = jsonSettingProvider<SavedMessagesCodec>();

}  // namespace pacelark
