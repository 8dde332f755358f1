#pragma once

#include "services/preferences/preference_keys.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pacelark {

// A controller this device has connected to: its id and the name shown for it (empty: none).
struct RememberedController {
    std::string id;
    std::string name;
    bool operator==(const RememberedController&) const = default;
};

// The remembered controllers, in the order they were first added.
using ControllerHistoryEntries = std::vector<RememberedController>;

// The stored form: one compact JSON object, members in order, each id valued with its name. An
// object with a value that is not a text reads as an empty history.
struct ControllerHistoryCodec {
    using Value = ControllerHistoryEntries;
    static constexpr const char* key = preference_keys::controllerHistory;
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& entries);
};

}  // namespace pacelark
