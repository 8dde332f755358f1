#include "services/share/client/controller_locations.h"

#include "services/share/client/share_address.h"

namespace pacelark {
namespace {

constexpr const char* kAddress = "address";
constexpr const char* kFound = "found";
constexpr const char* kFoundOnNetwork = "network";
constexpr const char* kFoundTyped = "typed";

}  // namespace

const std::shared_ptr<const ControllerLocationsProvider> controllerLocationsProvider = ControllerLocationsProvider::create(
    "controllerLocationsProvider", [] { return std::make_shared<ControllerLocations>(); }, state::Lifetime::KeepAlive);

nlohmann::ordered_json ControllerLocationsCodec::toJson(const Value& locations)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [id, location] : locations)
        object[id] = {{kAddress, location.address}, {kFound, location.discovered ? kFoundOnNetwork : kFoundTyped}};
    return object;
}

const std::shared_ptr<const ContestedControllersProvider> contestedControllersProvider = ContestedControllersProvider::create(
    "contestedControllersProvider", [] { return std::make_shared<ContestedControllers>(); }, state::Lifetime::KeepAlive);

void ContestedControllers::mark(const std::string& id, bool contested)
{
    auto next = state();
    if (contested)
        next.insert(id);
    else
        next.erase(id);
    setState(std::move(next));
}

ControllerLocationMap ControllerLocationsCodec::fromJson(const nlohmann::ordered_json& object)
{
    ControllerLocationMap locations;
    for (const auto& [id, entry] : object.items()) {
        if (!entry.is_object() || !entry.contains(kAddress) || !entry[kAddress].is_string())
            continue;
        // Stored text is read like typed text: only a strict address is ever connected to.
        const auto address = db::share::parseShareAddress(entry[kAddress].get<std::string>());
        if (!address || *address != entry[kAddress].get<std::string>())
            continue;
        const bool discovered = entry.contains(kFound) && entry[kFound] == kFoundOnNetwork;
        locations[id] = {*address, discovered};
    }
    return locations;
}

ControllerLocationMap ControllerLocations::build()
{
    setting_ = ref().readNotifier(storedControllerLocationsProvider);
    stored_ = ref().watch(storedControllerLocationsProvider);
    return stored_;
}

void ControllerLocations::use(const std::string& id, std::optional<ControllerLocation> location)
{
    auto next = state();
    if (location)
        next[id] = std::move(*location);
    else
        next.erase(id);
    setState(std::move(next));
}

void ControllerLocations::remember(const std::string& id)
{
    if (!setting_)
        return;
    auto stored = stored_;
    if (const auto it = state().find(id); it != state().end())
        stored[id] = it->second;
    else
        stored.erase(id);
    if (stored == stored_)
        return;
    stored_ = stored;
    // A lost write costs nothing for this run, which uses the location, and the next run finds
    // the controller again.
    setting_->storeLater(stored);
}

}  // namespace pacelark
