#include "features/controller_selector/controller_history_text.h"

namespace pacelark {

nlohmann::ordered_json ControllerHistoryCodec::toJson(const Value& entries)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& entry : entries)
        object[entry.id] = entry.name;
    return object;
}

ControllerHistoryEntries ControllerHistoryCodec::fromJson(const nlohmann::ordered_json& object)
{
    ControllerHistoryEntries entries;
    for (const auto& [id, name] : object.items()) {
        if (!name.is_string())
            return {};
        entries.push_back({id, name.get<std::string>()});
    }
    return entries;
}

}  // namespace pacelark
