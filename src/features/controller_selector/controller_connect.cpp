#include "features/controller_selector/controller_connect.h"

#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
#include "features/core/locations.h"
#include "services/cloud/controller_locations.h"
#include "services/cloud/controller_service.h"
#include "services/cloud/default_database.h"
#include "services/database/share/share_address.h"
#include "services/platform/local_discovery.h"

#include <QUrl>

#include <algorithm>
#include <vector>

namespace pacelark {
namespace {

const char* const kNotFoundTitle = "Controller Not Found";
const char* const kNotFoundMessage =
    "Could not connect to controller. Please double-check the controller id and try again. ";
const char* const kContestedTitle = "More Than One Controller";
const char* const kContestedMessage =
    "More than one device on the local network answers for this controller id, and there is no telling which "
    "one is the controller. Type its address as id@address:port, as its schedule page shows it.";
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
    auto lookingUp = state::read(container, localDiscoveryProvider)->find(id, kLookupTimeout);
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
        const bool embedded = defaultDatabaseIsEmbedded();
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

QString controllerText(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    const qsizetype at = trimmed.indexOf('@');
    return at < 0 ? trimmed.toLower() : trimmed.left(at).toLower() + trimmed.mid(at);
}

QCoro::Task<void> connectToController(QPointer<QObject> page, state::Container& container,
                                      std::shared_ptr<ControllerHistory> history, std::optional<QString> initial)
{
    // Each call is made before its co_await: arguments built inside a co_await expression
    // are destroyed twice by GCC 12.
    while (page) {
        auto asking = DialogService::instance().showInputDialog(initial);
        const std::optional<QString> typed = co_await std::move(asking);
        if (!typed || !page)
            co_return;
        const QString text = controllerText(*typed);
        if (text.isEmpty())
            co_return;
        auto finding = findController(container, text.toStdString());
        const FoundController found = co_await std::move(finding);
        if (!page)
            co_return;
        if (found.id) {
            history->set(*found.id);
            AppScope::navigation().go(locations::display(QString::fromStdString(*found.id)));
            co_return;
        }
        auto telling = found.contested ? DialogService::instance().showInfoDialog(kContestedMessage, kContestedTitle)
                                       : DialogService::instance().showInfoDialog(kNotFoundMessage, kNotFoundTitle);
        co_await std::move(telling);
        initial = text;
    }
}

}  // namespace pacelark
