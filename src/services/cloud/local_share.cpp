#include "services/cloud/local_share.h"

#include "models/json_text.h"
#include "services/cloud/default_database.h"
#include "services/cloud/id_service.h"
#include "services/database/share/local_network.h"
#include "services/database/share/share_address.h"
#include "services/database/share/share_server.h"
#include "services/platform/local_discovery.h"
#include "services/preferences/preference_keys.h"

#include <algorithm>
#include <set>

namespace pacelark {
namespace {

constexpr const char* kEnabled = "enabled";
constexpr const char* kPort = "port";
// How often the addresses of this computer are compared with those the share listens on.
constexpr auto kAddressCheck = std::chrono::seconds(10);

std::set<std::string> addressTexts(const std::vector<QHostAddress>& addresses)
{
    std::set<std::string> texts;
    for (const auto& address : addresses)
        texts.insert(address.toString().toStdString());
    return texts;
}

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
    return db::share::hostPort(v4 != addresses.end() ? *v4 : QHostAddress(QHostAddress::LocalHost), port);
}

}  // namespace

const std::shared_ptr<const LocalShareProvider> localShareProvider = LocalShareProvider::create(
    "localShareProvider", [] { return std::make_shared<LocalShare>(); }, state::Lifetime::KeepAlive);

std::string encodeLocalShareSettings(const LocalShareSettings& settings)
{
    nlohmann::ordered_json object = {{kEnabled, settings.enabled}};
    if (settings.port)
        object[kPort] = *settings.port;
    return toJsonText(object);
}

LocalShareSettings decodeLocalShareSettings(const std::string& text)
{
    nlohmann::ordered_json object;
    try {
        object = parseMapText(text);
    } catch (const std::exception&) {
        return {};
    }
    LocalShareSettings settings;
    settings.enabled = object.contains(kEnabled) && object[kEnabled] == true;
    if (object.contains(kPort) && object[kPort].is_number_integer()) {
        const auto port = object[kPort].get<std::int64_t>();
        if (port >= 1 && port <= 65535)
            settings.port = static_cast<int>(port);
    }
    return settings;
}

LocalShare::LocalShare() = default;

LocalShare::~LocalShare()
{
    stop();
}

LocalShareState LocalShare::build()
{
    const auto preference = preferencesProvider(preference_keys::localShare);
    preference_ = ref().readNotifier(preference);
    settings_ = decodeLocalShareSettings(ref().watch(preference).value_or(std::string()));
    if (!settings_.enabled) {
        stop();
        return {};
    }
    const auto id = ref().watch(controllerIdProvider);
    if (id.isError()) {
        stop();
        return {true, {}, {}, "this device's controller id could not be read"};
    }
    if (!id.valueOrNull())
        return {true, {}, {}, {}};
    const std::string& controllerId = *id.valueOrNull();
    if (server_ && controllerId_ == controllerId)
        return {true, controllerId_, displayAddress(server_->addresses(), server_->port()), {}};
    return start(controllerId, settings_.port);
}

LocalShareState LocalShare::start(const std::string& controllerId, std::optional<int> port)
{
    stop();
    const auto addresses = db::share::localShareAddresses();
    // The remembered port first, so displays find the share where it was; then any free one.
    for (const int candidate : {port.value_or(db::share::kDefaultSharePort), 0}) {
        try {
            server_ = std::make_unique<db::share::ShareServer>(defaultDatabase(), controllerId, addresses, candidate);
            break;
        } catch (const db::DatabaseError&) {
            server_.reset();
        }
    }
    if (!server_)
        return {true, controllerId, {}, "no port to listen on"};
    controllerId_ = controllerId;
    advertisement_ = ref().read(localDiscoveryProvider)->advertise(controllerId, server_->port());
    addressCheck_ = TimerScheduler::instance().start(kAddressCheck, [this] { checkAddresses(); });
    if (settings_.port != server_->port())
        storePort(server_->port());
    return {true, controllerId, displayAddress(addresses, server_->port()), {}};
}

void LocalShare::stop()
{
    addressCheck_.reset();
    advertisement_.reset();
    server_.reset();
    controllerId_.clear();
}

void LocalShare::checkAddresses()
{
    if (!server_)
        return;
    // A network joined or left: listen where this computer is now, on the same port.
    const auto now = db::share::localShareAddresses();
    if (addressTexts(now) != addressTexts(server_->addresses())) {
        const int port = server_->port();
        const std::string id = controllerId_;
        auto discovery = advertisement_ ? std::move(advertisement_) : nullptr;
        server_.reset();
        try {
            server_ = std::make_unique<db::share::ShareServer>(defaultDatabase(), id, now, port);
        } catch (const db::DatabaseError&) {
            stop();
            setState({true, id, {}, "port " + std::to_string(port) + " is taken"});
            return;
        }
        advertisement_ = std::move(discovery);
        setState({true, id, displayAddress(now, port), {}});
    }
    addressCheck_ = TimerScheduler::instance().start(kAddressCheck, [this] { checkAddresses(); });
}

void LocalShare::setEnabled(bool enabled)
{
    auto next = settings_;
    next.enabled = enabled;
    if (!preference_ || next == settings_)
        return;
    auto write = [](std::shared_ptr<Preferences> preference, std::string text) -> QCoro::Task<void> {
        try {
            co_await preference->set(std::move(text));
        } catch (...) {
            // The choice stays as it was; the toggle shows the stored one.
        }
    };
    write(preference_, encodeLocalShareSettings(next));
}

void LocalShare::storePort(int port)
{
    auto next = settings_;
    next.port = port;
    auto write = [](std::shared_ptr<Preferences> preference, std::string text) -> QCoro::Task<void> {
        try {
            co_await preference->set(std::move(text));
        } catch (...) {
            // The next start tries the default port, then any.
        }
    };
    if (preference_)
        write(preference_, encodeLocalShareSettings(next));
}

}  // namespace pacelark
