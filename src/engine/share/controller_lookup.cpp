#include "engine/share/controller_lookup.h"

#include "services/providers/controller_service.h"
#include "services/providers/default_database.h"
#include "services/share/client/controller_locations.h"
#include "services/share/client/share_address.h"
#include "services/share/discovery/share_discovery.h"

#include <algorithm>
#include <vector>

namespace pacelark {
namespace {

constexpr auto kLookupTimeout = std::chrono::seconds(3);

// Whether the controller's record can be fetched now, asked of the database afresh.
QCoro::Task<bool> controllerExists(state::Container& container, std::string id)
{
    const auto provider = defaultTimerControllerProvider(std::move(id));
    try {
        auto fetch = state::refresh(container, provider);
        co_await std::move(fetch);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// Whether discovery could find a controller by this id at all (ids that are no controller id
// fail before any lookup anyway).
bool worthLookingUp(const std::string& id)
{
    return id.size() >= 6 && db::isValidPathSegment(id);
}

// Whether the controller is found where `location` says (nothing: the default database). Its
// provider follows it from there if so.
QCoro::Task<bool> existsAt(state::Container& container, std::shared_ptr<ControllerLocations> locations,
                           std::string id, std::optional<ControllerLocation> location)
{
    locations->use(id, std::move(location));
    auto fetching = controllerExists(container, std::move(id));
    co_return co_await std::move(fetching);
}

enum class OnTheNetwork { NotFound, Found, Contested };

// Looks the controller up on the local network. When more than one service claims it, the
// place where it was found before (`previous`) is kept if it is one of them.
QCoro::Task<OnTheNetwork> foundOnTheNetwork(state::Container& container, std::shared_ptr<ControllerLocations> locations,
                                            std::string id, std::optional<ControllerLocation> previous)
{
    if (!worthLookingUp(id))
        co_return OnTheNetwork::NotFound;
    auto lookingUp = state::read(container, shareDiscoveryProvider)->find(id, kLookupTimeout);
    const std::vector<std::string> addresses = co_await std::move(lookingUp);
    std::optional<std::string> address;
    if (addresses.size() == 1)
        address = addresses.front();
    else if (previous && std::find(addresses.begin(), addresses.end(), previous->address) != addresses.end())
        address = previous->address;
    else if (addresses.size() > 1)
        co_return OnTheNetwork::Contested;
    if (!address)
        co_return OnTheNetwork::NotFound;
    auto fetching = existsAt(container, std::move(locations), std::move(id), ControllerLocation{*address, true});
    co_return co_await std::move(fetching) ? OnTheNetwork::Found : OnTheNetwork::NotFound;
}

}  // namespace

QCoro::Task<FoundController> findController(state::Container& container, std::string typed)
{
    const auto parsed = db::share::parseTypedController(typed);
    if (!parsed)
        co_return FoundController{};
    const std::string id = parsed->id;
    auto locations = state::readNotifier(container, controllerLocationsProvider);
    const auto known = locations->state();
    const auto previous = known.count(id) ? std::optional<ControllerLocation>(known.at(id)) : std::nullopt;

    bool found = false;
    bool contested = false;
    if (parsed->address) {
        // Typed with its address: connected to directly, no lookup.
        auto fetching = existsAt(container, locations, id, ControllerLocation{*parsed->address, false});
        found = co_await std::move(fetching);
    } else {
        // Without a cloud project the local network comes first; a cloud project is asked
        // first, and the local network when it has no such controller.
        const bool embedded = state::read(container, defaultDatabaseProvider).embedded();
        if (!embedded) {
            auto fetching = existsAt(container, locations, id, std::nullopt);
            found = co_await std::move(fetching);
        }
        if (!found) {
            auto searching = foundOnTheNetwork(container, locations, id, previous);
            const OnTheNetwork answer = co_await std::move(searching);
            found = answer == OnTheNetwork::Found;
            contested = answer == OnTheNetwork::Contested;
        }
        if (!found && !contested && embedded) {
            auto fetching = existsAt(container, locations, id, std::nullopt);
            found = co_await std::move(fetching);
        }
    }
    if (!found) {
        locations->use(id, previous);
        co_return FoundController{std::nullopt, contested};
    }
    locations->remember(id);
    co_return FoundController{id, false};
}

}  // namespace pacelark
