#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/server_switch.h"
#include "services/providers/switched_server.h"
#include "services/remote/control_key.h"
#include "state/state.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pacelark {

class HttpAdapter;
class RemoteDesk;
namespace remote {
class RemoteListener;
}

// The port remote control tries first, so that control surfaces set up once keep working.
inline constexpr int kDefaultRemotePort = 8740;

// The user's choice, stored in the "remote_control" preference (see ServerSwitch).
using RemoteSettings = ServerSwitch;
struct RemoteSettingsCodec : ServerSwitchCodecBase {
    static constexpr const char* key = preference_keys::remoteControl;
};
inline const auto& remoteSettingsProvider = jsonSettingProvider<RemoteSettingsCodec>();

// The control key every remote command presents, kept in the app's data folder.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<remote::ControlKey>>> controlKeyProvider;

struct RemoteState {
    bool enabled = false;
    std::string controllerId;
    // "http://host:port" for each address other devices reach it at (IPv4 first), while it runs;
    // the loopback one when this computer is on no network.
    std::vector<std::string> baseUrls;
    // Why it does not run although enabled (none while it starts or runs).
    enum class Problem {
        none,
        noControllerId,  // this device's controller id could not be read
        keyNotStored,    // the control key could not be stored
        noPort,        // no port to listen on
    };
    Problem problem = Problem::none;
    bool running() const { return !baseUrls.empty(); }
    bool operator==(const RemoteState&) const = default;
};

// Remote control and the web display while the user wants them: the server on this computer's
// loopback and local-network addresses, over the desk that answers it. Moves to the new
// addresses when the computer joins or leaves a network. Lives for the run.
class RemoteControl : public SwitchedServer<RemoteSettingsCodec, RemoteState> {
public:
    RemoteControl();
    ~RemoteControl() override;

    RemoteState build() override;

private:
    bool serving() const override { return server_ != nullptr; }
    RemoteState start(const std::string& controllerId, std::optional<int> port) override;
    RemoteState running() const override;
    void stop() override;
    void lookAfter() override;

    // In this order: the server answers through the adapter, the adapter through the desk.
    std::shared_ptr<RemoteDesk> desk_;
    std::unique_ptr<HttpAdapter> adapter_;
    std::unique_ptr<remote::RemoteListener> server_;
    std::vector<std::string> requested_;  // the addresses the server was asked to listen on
};

using RemoteControlProvider = state::NotifierProvider<RemoteControl>;
extern const std::shared_ptr<const RemoteControlProvider> remoteControlProvider;

}  // namespace pacelark
