#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace pacelark {

// A server the user turns on and off (the local-network share, remote control), stored as
// {"enabled": bool, "port": n}: the port is the one it last listened on, so that peers find it
// there again after a restart. Text that is not such an object reads as off; a port outside
// 1–65535 as none.
struct ServerSwitch {
    bool enabled = false;
    std::optional<int> port;
    bool operator==(const ServerSwitch&) const = default;
};

ServerSwitch serverSwitchFromJson(const nlohmann::ordered_json& object);
nlohmann::ordered_json serverSwitchToJson(const ServerSwitch& settings);

// What the codec of a JsonSetting that holds a ServerSwitch has, but its preference key (each
// codec adds `key`).
struct ServerSwitchCodecBase {
    using Value = ServerSwitch;
    static constexpr std::array recordMembers{"enabled", "port"};
    static Value fromJson(const nlohmann::ordered_json& object) { return serverSwitchFromJson(object); }
    static nlohmann::ordered_json toJson(const Value& settings) { return serverSwitchToJson(settings); }
};

}  // namespace pacelark
