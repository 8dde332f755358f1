#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"

#include <array>

namespace pacelark {

// The chime of this device, remembered on the device: whether its controller chimes at the
// wrap-up and at zero, and how loud this device's chimes are (0–100, for its displays too).
// Stored as {"on": bool, "volume": int}; members left out hold their defaults (on, 80).
struct ChimePreference {
    static constexpr int kDefaultVolume = 80;
    bool on = true;
    int volume = kDefaultVolume;
    friend bool operator==(const ChimePreference&, const ChimePreference&) = default;
};

struct ChimePreferenceCodec {
    using Value = ChimePreference;
    static constexpr const char* key = preference_keys::chime;
    static constexpr std::array recordMembers{"on", "volume"};
    // Lenient member by member: a member of the wrong type holds its default, a volume out of
    // range is brought into it.
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& preference);
};
inline const auto& chimePreferenceProvider = jsonSettingProvider<ChimePreferenceCodec>();

}  // namespace pacelark
