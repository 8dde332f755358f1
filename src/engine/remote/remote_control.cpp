#include "engine/remote/remote_control.h"

#include "engine/remote/remote_desk.h"
#include "services/peer_limits/network_addresses.h"
#include "services/providers/id_service.h"
#include "services/remote/http/remote_server.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace pacelark {
namespace {

constexpr auto kLookAfter = std::chrono::seconds(5);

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
        urls.push_back("http://" + db::share::hostPort(address, port));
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
    lookAfter_.reset();
    stop();
}

RemoteState RemoteControl::build()
{
    setting_ = ref().readNotifier(remoteSettingsProvider);
    settings_ = ref().watch(remoteSettingsProvider);
    if (!settings_.enabled) {
        lookAfter_.reset();
        stop();
        return {};
    }
    const auto id = ref().watch(controllerIdProvider);
    if (id.isError()) {
        lookAfter_.reset();
        stop();
        return {.enabled = true, .problem = "this device's controller id could not be read"};
    }
    if (!id.valueOrNull())
        return {.enabled = true};
    const std::string& controllerId = *id.valueOrNull();
    if (server_ && controllerId_ == controllerId)
        return running();
    if (!lookAfter_)
        lookAfter_ = TimerScheduler::instance().start(kLookAfter, [this] { lookAfter(); });
    return start(controllerId, settings_.port);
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
        return {.enabled = true, .controllerId = controllerId, .problem = "the control key could not be stored"};
    }
    desk_ = std::make_shared<RemoteDesk>(ref().container(), key);
    desk_->start();
    const auto addresses = db::share::shareListenAddresses();
    requested_ = db::share::addressTexts(addresses);
    // The remembered port first, so that control surfaces find it where it was; then the
    // usual one; then any free one.
    for (const int candidate : {port.value_or(kDefaultRemotePort), kDefaultRemotePort, 0}) {
        try {
            server_ = std::make_unique<remote::RemoteServer>(*desk_, addresses, candidate);
            break;
        } catch (const std::exception&) {
            server_.reset();
        }
    }
    if (!server_) {
        desk_.reset();
        return {.enabled = true, .controllerId = controllerId, .problem = "no port to listen on"};
    }
    if (settings_.port != server_->port()) {
        auto next = settings_;
        next.port = server_->port();
        // A lost write only makes the next start try the usual port, then any.
        if (setting_)
            setting_->storeLater(next);
    }
    return running();
}

RemoteState RemoteControl::running() const
{
    return {.enabled = true, .controllerId = controllerId_, .baseUrls = baseUrls(server_->addresses(), server_->port())};
}

void RemoteControl::stop()
{
    server_.reset();
    desk_.reset();
    requested_.clear();
}

void RemoteControl::lookAfter()
{
    lookAfter_ = TimerScheduler::instance().start(kLookAfter, [this] { lookAfter(); });
    if (!server_)
        return setState(start(controllerId_, settings_.port));
    // A network joined or left: listen where this computer is now, on the same port.
    if (db::share::addressTexts(db::share::shareListenAddresses()) != requested_)
        setState(start(controllerId_, server_->port()));
}

void RemoteControl::setEnabled(bool enabled)
{
    auto next = settings_;
    next.enabled = enabled;
    if (!setting_ || next == settings_)
        return;
    // A lost write leaves the choice as it was, and the switch shows the stored one.
    setting_->storeLater(next);
}

}  // namespace pacelark
