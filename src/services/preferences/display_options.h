#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"

#include <array>
#include <optional>

namespace pacelark {

// How this device's display pages look and sound, remembered on the device: whether they ignore
// the controller's flash (for a speaker who finds it distracting), whether a clock with the time
// of day sits in a corner, and whether they chime at the wrap-up and at zero (off, as the
// controller usually chimes in the same room), whether they show how far the show is from its
// plan and when it will end (off: the speaker's screen usually has no use for it), and whether
// the phase's word shows beside its colour. Stored as {"never_flash": bool, "show_clock": bool,
// "chime": bool, "show_plan": bool, "phase_words": bool}; members left out hold their default
// (off; for phase words, the layout's own default).
struct DisplayOptions {
    bool neverFlash = false;
    bool showClock = false;
    bool chime = false;
    bool showPlan = false;
    // Whether the phase's word shows beside its colour; nothing: as the layout suggests.
    std::optional<bool> phaseWords;
    friend bool operator==(const DisplayOptions&, const DisplayOptions&) = default;
};

struct DisplayOptionsCodec {
    using Value = DisplayOptions;
    static constexpr const char* key = preference_keys::displayOptions;
    static constexpr std::array recordMembers{"never_flash", "show_clock", "chime", "show_plan", "phase_words"};
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& options);
};
inline const auto& displayOptionsProvider = jsonSettingProvider<DisplayOptionsCodec>();

}  // namespace pacelark
