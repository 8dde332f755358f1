#pragma once

#include "services/preferences/preferences_provider.h"
#include "state/state.h"
#include "utils/one_shot_timer.h"

#include <memory>
#include <optional>
#include <string>

namespace pacelark {

class Advertisement;
namespace db::share {
class ShareServer;
}

// The user's choice, stored in the "local_share" preference as {"enabled": bool, "port": n}:
// the port is the one the share last listened on, so that displays find it there again after a
// restart.
struct LocalShareSettings {
    bool enabled = false;
    std::optional<int> port;
    bool operator==(const LocalShareSettings&) const = default;
};
std::string encodeLocalShareSettings(const LocalShareSettings& settings);
// Text that is not such an object reads as sharing off.
LocalShareSettings decodeLocalShareSettings(const std::string& text);

struct LocalShareState {
    bool enabled = false;
    std::string controllerId;
    // Where displays reach the share ("host:port"), while it runs.
    std::string address;
    // Why it does not run although enabled (empty while it starts or runs).
    std::string problem;
    bool running() const { return !address.empty(); }
    bool operator==(const LocalShareState&) const = default;
};

// This device's controller shared read-only on the local network while the user wants it: the
// server on this computer's loopback and local-network addresses (moved when they change), and
// the advertisement that lets displays find it by its id. Lives for the run.
class LocalShare : public state::Notifier<LocalShareState> {
public:
    LocalShare();
    ~LocalShare() override;

    LocalShareState build() override;
    // Remembers the choice (not awaited); the share starts or stops when it is stored.
    void setEnabled(bool enabled);

private:
    LocalShareState start(const std::string& controllerId, std::optional<int> port);
    void stop();
    void checkAddresses();
    void storePort(int port);

    std::shared_ptr<Preferences> preference_;
    LocalShareSettings settings_;
    std::unique_ptr<db::share::ShareServer> server_;
    std::unique_ptr<Advertisement> advertisement_;
    std::string controllerId_;
    std::unique_ptr<OneShotTimer> addressCheck_;
};

using LocalShareProvider = state::NotifierProvider<LocalShare>;
extern const std::shared_ptr<const LocalShareProvider> localShareProvider;

}  // namespace pacelark
