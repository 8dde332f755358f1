#include "models/json_text.h"

#include "models/errors.h"
#include "utils/json_depth.h"

namespace pacelark {

nlohmann::ordered_json parseMapText(std::string_view text)
{
    if (nestsDeeperThan(text))
        throw FormatError("JSON text nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    nlohmann::ordered_json value;
    try {
        value = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception& e) {
        // Parse errors and out-of-range numbers alike: the text is not usable JSON.
        throw FormatError(std::string("Invalid JSON text: ") + e.what());
    }
    if (!value.is_object())
        throw TypeError("JSON text must hold a map");
    return value;
}

std::string toJsonText(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace pacelark
