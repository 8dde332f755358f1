#pragma once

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

// The stored form: one compact JSON object, members in order, each id valued with its name.
std::string encodeControllerHistory(const ControllerHistoryEntries& entries);
// Reads the stored form. Text that is not a JSON object of texts reads as an empty history.
ControllerHistoryEntries decodeControllerHistory(const std::string& text);

}  // namespace pacelark
