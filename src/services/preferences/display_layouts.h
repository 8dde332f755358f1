#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"

#include <map>
#include <string>

namespace pacelark {

// The layout each display window of this device chose, by the window's key (the display page,
// or a second-screen window on a named screen): {"<window key>": "<layout name>"}. A window
// without an entry opens with its controller's default layout. Texts that are not strings are
// left out when read; names are checked by the display that reads them.
struct DisplayLayoutChoices {
    std::map<std::string, std::string> byWindow;
    friend bool operator==(const DisplayLayoutChoices&, const DisplayLayoutChoices&) = default;
};

struct DisplayLayoutChoicesCodec {
    using Value = DisplayLayoutChoices;
    static constexpr const char* key = preference_keys::displayLayouts;
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& choices);
};
inline const auto& displayLayoutChoicesProvider = jsonSettingProvider<DisplayLayoutChoicesCodec>();

}  // namespace pacelark
