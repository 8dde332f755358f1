#include "services/preferences/display_layouts.h"

namespace pacelark {

// A bound on what is kept: a device has a few screens, not thousands.
constexpr std::size_t kMaxWindows = 64;

DisplayLayoutChoices DisplayLayoutChoicesCodec::fromJson(const nlohmann::ordered_json& object)
{
    DisplayLayoutChoices choices;
    for (const auto& [window, layout] : object.items()) {
        if (layout.is_string() && choices.byWindow.size() < kMaxWindows)
            choices.byWindow[window] = layout.get<std::string>();
    }
    return choices;
}

nlohmann::ordered_json DisplayLayoutChoicesCodec::toJson(const DisplayLayoutChoices& choices)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [window, layout] : choices.byWindow)
        object[window] = layout;
    return object;
}

}  // namespace pacelark
