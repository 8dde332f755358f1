/*
 * Converts the chime preference to and from JSON, writing only members that differ from their
 * defaults, so an untouched preference becomes an empty object.
 */
#include "services/preferences/chime_preference.h"

#include <algorithm>
#include <cmath>

namespace pacelark {

ChimePreference ChimePreferenceCodec::fromJson(const nlohmann::ordered_json& object)
{
    ChimePreference preference;
    if (const auto on = object.find(recordMembers[0]); on != object.end() && on->is_boolean())
        preference.on = on->get<bool>();
    if (const auto volume = object.find(recordMembers[1]); volume != object.end() && volume->is_number()) {
        const double level = volume->get<double>();
        // Clamping comes before rounding so that lround gets a number that fits: 150 becomes 100,
        // -3 becomes 0 and 42.5 becomes 43.
        if (std::isfinite(level))
            preference.volume = static_cast<int>(std::lround(std::clamp(level, 0.0, 100.0)));
    }
    return preference;
}

nlohmann::ordered_json ChimePreferenceCodec::toJson(const ChimePreference& preference)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (!preference.on)
        object[recordMembers[0]] = false;
    // Clamped before the comparison, so a volume of 250 is stored as 100.
    const int volume = std::clamp(preference.volume, 0, 100);
    if (volume != ChimePreference::kDefaultVolume)
        object[recordMembers[1]] = volume;
    return object;
}

}  // namespace pacelark
