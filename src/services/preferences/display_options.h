#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"

#include <array>

namespace pacelark {

// How this device's display pages look, remembered on the device: whether they ignore the
// controller's flash (for a speaker who finds it distracting) and whether a clock with the time
// of day sits in a corner. Stored as {"never_flash": bool, "show_clock": bool}; members left
// out hold their default (off).
struct DisplayOptions {
    bool neverFlash = false;
    bool showClock = false;
    friend bool operator==(const DisplayOptions&, const DisplayOptions&) = default;
};

struct DisplayOptionsCodec {
    using Value = DisplayOptions;
    static constexpr const char* key = preference_keys::displayOptions;
    static constexpr std::array recordMembers{"never_flash", "show_clock"};
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& options);
};
inline const auto& displayOptionsProvider = jsonSettingProvider<DisplayOptionsCodec>();

}  // namespace pacelark
