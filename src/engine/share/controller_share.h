#pragma once

#include "services/database/document_database.h"
#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/server_switch.h"
#include "services/providers/switched_server.h"
#include "state/state.h"

#include <array>
#include "utils/one_shot_timer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pacelark {

class Advertisement;
class ShareCheck;
namespace db::share {
class ShareServer;
}

// The user's choice, stored in the "local_share" preference (see ServerSwitch).
using ShareSettings = ServerSwitch;
struct ShareSettingsCodec : ServerSwitchCodecBase {
    static constexpr const char* key = preference_keys::localShare;
};
inline const auto& shareSettingsProvider = jsonSettingProvider<ShareSettingsCodec>();

struct ShareState {
    // Whether sharing can be offered at all: only the embedded database is shared, never a
    // cloud database (whose controller id is the key to its documents).
    bool available = true;
    bool enabled = false;
    std::string controllerId;
    // Where displays reach the share ("host:port"), while it runs.
    std::string address;
    // Why it does not run although enabled (none while it starts or runs).
    enum class Problem {
        none,
        noControllerId,  // this device's controller id could not be read
        noPort,          // no port to listen on
        restarting,  // it stopped answering and is starting again
    };
    Problem problem = Problem::none;
    bool running() const { return !address.empty(); }
    bool operator==(const ShareState&) const = default;
};

// This device's controller shared read-only on the local network while the user wants it and
// the embedded database is in use: the server on this computer's loopback and local-network
// addresses, and the advertisement that lets displays that know its id find it. Every few
// seconds the share is looked after: started again when it could not start, moved when the
// addresses change, and restarted when it stops answering on its own address (shown as not
// shared meanwhile). Lives for the run.
class ControllerShare : public SwitchedServer<ShareSettingsCodec, ShareState> {
public:
    ControllerShare();
    ~ControllerShare() override;

    ShareState build() override;

private:
    bool serving() const override { return server_ != nullptr; }
    ShareState start(const std::string& controllerId, std::optional<int> port) override;
    ShareState running() const override;
    void stop() override;
    void lookAfter() override;
    void onAnswer(bool answered);
    void restart();

    std::shared_ptr<db::DocumentDatabase> database_;  // before the server, which serves it
    std::unique_ptr<db::share::ShareServer> server_;
    std::vector<std::string> requested_;  // the addresses the server was asked to listen on
    std::unique_ptr<Advertisement> advertisement_;
    std::unique_ptr<ShareCheck> check_;
    bool checking_ = false;
    int failedChecks_ = 0;
};

using ControllerShareProvider = state::NotifierProvider<ControllerShare>;
extern const std::shared_ptr<const ControllerShareProvider> controllerShareProvider;

}  // namespace pacelark
