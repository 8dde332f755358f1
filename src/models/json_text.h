#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace pacelark {

// Reads stored JSON text that must hold a map. Throws FormatError for text that is not JSON or
// nests deeper than kMaxJsonDepth, and TypeError for JSON that is not a map.
nlohmann::ordered_json parseMapText(std::string_view text);

// Compact JSON text of a map form; never throws (invalid UTF-8 in texts is replaced).
std::string toJsonText(const nlohmann::ordered_json& value);

}  // namespace pacelark
