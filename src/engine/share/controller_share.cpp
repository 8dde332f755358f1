#include "engine/share/controller_share.h"

#include "models/json_text.h"
#include "services/providers/default_database.h"
#include "services/providers/id_service.h"
#include "engine/share/share_check.h"
#include "services/peer_limits/network_addresses.h"
#include "services/share/client/share_address.h"
#include "services/share/server/share_server.h"
#include "services/share/discovery/share_discovery.h"
#include "services/preferences/preference_keys.h"

#include <algorithm>

namespace pacelark {
namespace {

// A share that misses this many checks in a row is started again; from the first it is shown
// as not shared.
constexpr int kMissedChecks = 2;

// The address to tell users: one that other devices reach, IPv4 first; loopback only when the
// computer is on no local network.
std::string displayAddress(const std::vector<QHostAddress>& addresses, int port)
{
    auto reachable = [](const QHostAddress& a) { return !a.isLoopback(); };
    auto v4 = std::find_if(addresses.begin(), addresses.end(), [&](const QHostAddress& a) {
        return reachable(a) && a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    if (v4 == addresses.end())
        v4 = std::find_if(addresses.begin(), addresses.end(), reachable);
    return peer_limits::hostPort(v4 != addresses.end() ? *v4 : QHostAddress(QHostAddress::LocalHost), port);
}

// Where the share is checked: on loopback when it listens there.
std::string checkAddress(const std::vector<QHostAddress>& addresses, int port)
{
    const auto loopback = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress& a) { return a.isLoopback(); });
    return peer_limits::hostPort(loopback != addresses.end() ? *loopback : addresses.front(), port);
}

}  // namespace

const std::shared_ptr<const ControllerShareProvider> controllerShareProvider = ControllerShareProvider::create(
    "controllerShareProvider", [] { return std::make_shared<ControllerShare>(); }, state::Lifetime::KeepAlive);

ControllerShare::ControllerShare() = default;

ControllerShare::~ControllerShare()
{
    halt();
}

ShareState ControllerShare::build()
{
    // A cloud database is never shared: its controller id is the key to its documents, and the
    // share would tell every device on the network.
    const RunDatabase run = ref().read(defaultDatabaseProvider);
    if (!run.embedded()) {
        halt();
        return {.available = false};
    }
    database_ = run.database;
    return followSwitch();
}

ShareState ControllerShare::start(const std::string& controllerId, std::optional<int> port)
{
    stop();
    controllerId_ = controllerId;
    const auto addresses = peer_limits::shareListenAddresses();
    requested_ = peer_limits::addressTexts(addresses);
    // The remembered port first, so displays find the share where it was; then any free one.
    for (const int candidate : {port.value_or(db::share::kDefaultSharePort), 0}) {
        try {
            server_ = std::make_unique<db::share::ShareServer>(*database_, controllerId, addresses, candidate);
            break;
        } catch (const db::DatabaseError&) {
            server_.reset();
        }
    }
    if (!server_)
        return {.enabled = true, .controllerId = controllerId, .problem = ShareState::Problem::noPort};
    advertisement_ = ref().read(shareDiscoveryProvider)->advertise(controllerId, server_->port());
    check_ = ref().read(shareCheckProvider)(checkAddress(server_->addresses(), server_->port()), controllerId);
    rememberPort(server_->port());
    return running();
}

ShareState ControllerShare::running() const
{
    return {.enabled = true, .controllerId = controllerId_, .address = displayAddress(server_->addresses(), server_->port())};
}

void ControllerShare::stop()
{
    check_.reset();
    checking_ = false;
    failedChecks_ = 0;
    advertisement_.reset();
    server_.reset();
    requested_.clear();
}

void ControllerShare::lookAfter()
{
    if (!server_)
        return setState(start(controllerId_, settings().port));
    // A network joined or left: listen where this computer is now, on the same port. A share
    // that has stopped answering starts afresh there too.
    if (peer_limits::addressTexts(peer_limits::shareListenAddresses()) != requested_ || failedChecks_ >= kMissedChecks)
        return restart();
    if (checking_)
        return;
    checking_ = true;
    check_->check([this](bool answered) {
        checking_ = false;
        onAnswer(answered);
    });
}

void ControllerShare::onAnswer(bool answered)
{
    if (answered) {
        failedChecks_ = 0;
        if (!state().running())
            setState(running());
        return;
    }
    // Started again at the next look (not from inside the check's own answer).
    ++failedChecks_;
    setState({.enabled = true, .controllerId = controllerId_, .problem = ShareState::Problem::restarting});
}

void ControllerShare::restart()
{
    const int port = server_->port();
    setState(start(controllerId_, port));
}

}  // namespace pacelark
