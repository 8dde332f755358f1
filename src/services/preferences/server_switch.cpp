#include "services/preferences/server_switch.h"

namespace pacelark {

nlohmann::ordered_json serverSwitchToJson(const ServerSwitch& settings)
{
    nlohmann::ordered_json object = {{"enabled", settings.enabled}};
    if (settings.port)
        object["port"] = *settings.port;
    return object;
}

ServerSwitch serverSwitchFromJson(const nlohmann::ordered_json& object)
{
    ServerSwitch settings;
    settings.enabled = object.contains("enabled") && object["enabled"] == true;
    if (object.contains("port") && object["port"].is_number_integer()) {
        const auto port = object["port"].get<std::int64_t>();
        if (port >= 1 && port <= 65535)
            settings.port = static_cast<int>(port);
    }
    return settings;
}

}  // namespace pacelark
