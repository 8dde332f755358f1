#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"
#include "state/state.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace pacelark {

// Where a controller was found on the local network: the address of its share and whether
// discovery found it there (then it is looked up again when it moves) or the user typed it.
struct ControllerLocation {
    std::string address;  // "host:port"
    bool discovered = false;
    bool operator==(const ControllerLocation&) const = default;
};

using ControllerLocationMap = std::map<std::string, ControllerLocation>;  // by controller id

// The stored form: a compact JSON object, each controller id valued with
// {"address": "<host>:<port>", "found": "network" | "typed"}. An entry whose address is not
// strictly "host:port" is left out.
struct ControllerLocationsCodec {
    using Value = ControllerLocationMap;
    static constexpr const char* key = preference_keys::controllerLocations;
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& locations);
};

// The locations of remembered controllers, as stored. Controllers without one are followed
// through the default database.
inline const auto& storedControllerLocationsProvider = jsonSettingProvider<ControllerLocationsCodec>();

// The locations in use this run: the stored ones and those found since. Lives for the run.
class ControllerLocations : public state::Notifier<ControllerLocationMap> {
public:
    ControllerLocationMap build() override;
    // Where `id` is followed from now on (nothing: the default database), for this run only.
    void use(const std::string& id, std::optional<ControllerLocation> location);
    // Stores what is in use for `id`, without waiting.
    void remember(const std::string& id);

private:
    std::shared_ptr<JsonSetting<ControllerLocationsCodec>> setting_;
    ControllerLocationMap stored_;
};

using ControllerLocationsProvider = state::NotifierProvider<ControllerLocations>;
extern const std::shared_ptr<const ControllerLocationsProvider> controllerLocationsProvider;

// The ids of controllers that more than one service on the local network claimed when they were
// last looked up: their displays stay where they were and say so. For this run only.
class ContestedControllers : public state::Notifier<std::set<std::string>> {
public:
    std::set<std::string> build() override { return {}; }
    void mark(const std::string& id, bool contested);
};

using ContestedControllersProvider = state::NotifierProvider<ContestedControllers>;
extern const std::shared_ptr<const ContestedControllersProvider> contestedControllersProvider;

}  // namespace pacelark
