#include "engine/remote/remote_control.h"

#include "engine/remote/http_adapter.h"
#include "engine/remote/remote_desk.h"
#include "services/peer_limits/network_addresses.h"
#include "services/providers/id_service.h"
#include "services/remote/remote_listener.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace pacelark {
namespace {

std::vector<std::string> baseUrls(const std::vector<QHostAddress>& addresses, int port)
{
    std::vector<QHostAddress> reachable;
    for (const auto& address : addresses) {
        if (!address.isLoopback())
            reachable.push_back(address);
    }
    std::stable_sort(reachable.begin(), reachable.end(), [](const QHostAddress& a, const QHostAddress& b) {
        return a.protocol() == QAbstractSocket::IPv4Protocol && b.protocol() != QAbstractSocket::IPv4Protocol;
    });
    if (reachable.empty())
        reachable.emplace_back(QHostAddress::LocalHost);
    std::vector<std::string> urls;
    for (const auto& address : reachable)
        urls.push_back("http://" + peer_limits::hostPort(address, port));
    return urls;
}

}  // namespace

const std::shared_ptr<const state::Provider<std::shared_ptr<remote::ControlKey>>> controlKeyProvider =
    state::Provider<std::shared_ptr<remote::ControlKey>>::create(
        "controlKeyProvider",
        [](state::Ref) {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            QDir().mkpath(folder);
            return std::make_shared<remote::ControlKey>((folder + QStringLiteral("/control_key")).toStdString());
        },
        state::Lifetime::KeepAlive);

const std::shared_ptr<const RemoteControlProvider> remoteControlProvider = RemoteControlProvider::create(
    "remoteControlProvider", [] { return std::make_shared<RemoteControl>(); }, state::Lifetime::KeepAlive);

RemoteControl::RemoteControl() = default;

RemoteControl::~RemoteControl()
{
    halt();
}

RemoteState RemoteControl::build()
{
    return followSwitch();
}

RemoteState RemoteControl::start(const std::string& controllerId, std::optional<int> port)
{
    stop();
    controllerId_ = controllerId;
    std::shared_ptr<remote::ControlKey> key;
    try {
        key = ref().read(controlKeyProvider);
        key->current();  // made now, so that the app can show it
    } catch (const std::exception&) {
        return {.enabled = true, .controllerId = controllerId, .problem = RemoteState::Problem::keyNotStored};
    }
    desk_ = std::make_shared<RemoteDesk>(ref().container(), key);
    desk_->start();
    adapter_ = std::make_unique<HttpAdapter>(desk_);
    const auto addresses = peer_limits::shareListenAddresses();
    requested_ = peer_limits::addressTexts(addresses);
    // The remembered port first, so that control surfaces find it where it was; then the
    // usual one; then any free one.
    for (const int candidate : {port.value_or(kDefaultRemotePort), kDefaultRemotePort, 0}) {
        try {
            server_ = remote::listenForRemote(*adapter_, addresses, candidate);
            break;
        } catch (const std::exception&) {
            server_.reset();
        }
    }
    if (!server_) {
        adapter_.reset();
        desk_.reset();
        return {.enabled = true, .controllerId = controllerId, .problem = RemoteState::Problem::noPort};
    }
    rememberPort(server_->port());
    return running();
}

RemoteState RemoteControl::running() const
{
    return {.enabled = true, .controllerId = controllerId_, .baseUrls = baseUrls(server_->addresses(), server_->port())};
}

void RemoteControl::stop()
{
    server_.reset();
    adapter_.reset();
    desk_.reset();
    requested_.clear();
}

void RemoteControl::lookAfter()
{
    if (!server_)
        return setState(start(controllerId_, settings().port));
    // A network joined or left: listen where this computer is now, on the same port.
    if (peer_limits::addressTexts(peer_limits::shareListenAddresses()) != requested_)
        setState(start(controllerId_, server_->port()));
}

}  // namespace pacelark
