#include "services/share/client/controller_locations.h"

#include "models/json_text.h"
#include "services/share/client/share_address.h"
#include "services/preferences/preference_keys.h"

namespace pacelark {
namespace {

constexpr const char* kAddress = "address";
constexpr const char* kFound = "found";
constexpr const char* kFoundOnNetwork = "network";
constexpr const char* kFoundTyped = "typed";

}  // namespace

const std::shared_ptr<const ControllerLocationsProvider> controllerLocationsProvider = ControllerLocationsProvider::create(
    "controllerLocationsProvider", [] { return std::make_shared<ControllerLocations>(); }, state::Lifetime::KeepAlive);

std::string encodeControllerLocations(const ControllerLocationMap& locations)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [id, location] : locations)
        object[id] = {{kAddress, location.address}, {kFound, location.discovered ? kFoundOnNetwork : kFoundTyped}};
    return toJsonText(object);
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

ControllerLocationMap decodeControllerLocations(const std::string& text)
{
    nlohmann::ordered_json object;
    try {
        object = parseMapText(text);
    } catch (const std::exception&) {
        return {};
    }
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
    const auto preference = preferencesProvider(preference_keys::controllerLocations);
    preference_ = ref().readNotifier(preference);
    stored_ = decodeControllerLocations(ref().watch(preference).value_or(std::string()));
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
    if (!preference_)
        return;
    auto stored = stored_;
    if (const auto it = state().find(id); it != state().end())
        stored[id] = it->second;
    else
        stored.erase(id);
    if (stored == stored_)
        return;
    auto write = [](std::shared_ptr<Preferences> preference, std::string text) -> QCoro::Task<void> {
        try {
            co_await preference->set(std::move(text));
        } catch (...) {
            // Not awaited: the location is used for this run and found again on the next.
        }
    };
    stored_ = stored;
    write(preference_, encodeControllerLocations(stored));
}

}  // namespace pacelark
