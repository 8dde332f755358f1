/*
 * Chooses the database for a controller id. An id with no known location gets the run's default
 * database; any other gets a client of the share at its address, tied to a clock sync. For a
 * discovered location the client also receives a lookup function and events, through which address
 * changes and contested claims flow back into the providers.
 */
#include "services/providers/controller_databases.h"

#include "services/providers/default_database.h"

#include "services/database/clock_sync.h"

#include "services/share/client/controller_locations.h"
#include "services/share/client/share_client_database.h"
#include "services/share/discovery/share_discovery.h"

namespace pacelark {
namespace {

constexpr auto kLookupTimeout = std::chrono::seconds(3);

// A controller's share with the process's clock on the controller's while it is followed: a
// display then shows what its controller shows, whatever its own clock says.
std::shared_ptr<db::DocumentDatabase> countingOnItsClock(std::shared_ptr<db::share::ShareClientDatabase> database)
{
    struct Followed {
        std::shared_ptr<db::share::ShareClientDatabase> database;
        std::unique_ptr<db::ClockSync> clock;  // after the database: goes first
    };
    auto followed = std::make_shared<Followed>();
    followed->database = std::move(database);
    // The sync takes a reference to the client, so the database has to be in place first.
    followed->clock = std::make_unique<db::ClockSync>(*followed->database, db::ClockSync::Other::controller);
    followed->clock->install();
    // Points at the client but owns the whole Followed, so the clock sync lives exactly as long as
    // someone holds the database.
    return std::shared_ptr<db::DocumentDatabase>(followed, followed->database.get());
}

}  // namespace

std::shared_ptr<db::DocumentDatabase> controllerDatabase(state::Ref& ref, const std::string& id)
{
    const auto locations = ref.read(controllerLocationsProvider);
    const auto it = locations.find(id);
    if (it == locations.end())
        return defaultDatabase(ref);
    const ControllerLocation location = it->second;
    if (!location.discovered)
        return countingOnItsClock(std::make_shared<db::share::ShareClientDatabase>(location.address));
    auto discovery = ref.read(shareDiscoveryProvider);
    std::weak_ptr<ControllerLocations> remembered = ref.readNotifier(controllerLocationsProvider);
    std::weak_ptr<ContestedControllers> contested = ref.readNotifier(contestedControllersProvider);
    db::share::ShareClientEvents events;
    events.onMoved = [remembered, id](const std::string& address) {
        if (auto locations = remembered.lock()) {
            // use() comes first because it carries the new address, while remember() is given only
            // the id. The flag stays true so that a client made later for this id gets the lookup
            // again.
            locations->use(id, ControllerLocation{address, true});
            locations->remember(id);
        }
    };
    events.onContested = [contested, id](bool claimedTwice) {
        if (auto controllers = contested.lock())
            controllers->mark(id, claimedTwice);
    };
    return countingOnItsClock(std::make_shared<db::share::ShareClientDatabase>(
        location.address, [discovery, id] { return discovery->find(id, kLookupTimeout); }, std::move(events)));
}

}  // namespace pacelark
