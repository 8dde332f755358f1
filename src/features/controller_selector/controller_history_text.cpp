#include "features/controller_selector/controller_history_text.h"

#include "models/json_text.h"

namespace pacelark {

std::string encodeControllerHistory(const ControllerHistoryEntries& entries)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& entry : entries)
        object[entry.id] = entry.name;
    return toJsonText(object);
}

ControllerHistoryEntries decodeControllerHistory(const std::string& text)
{
    nlohmann::ordered_json object;
    try {
        object = parseMapText(text);
    } catch (const std::exception&) {
        return {};
    }
    ControllerHistoryEntries entries;
    for (const auto& [id, name] : object.items()) {
        if (!name.is_string())
            return {};
        entries.push_back({id, name.get<std::string>()});
    }
    return entries;
}

}  // namespace pacelark
