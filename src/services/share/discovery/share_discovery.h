#pragma once

#include "state/state.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pacelark {

// A service made known on the local network; dropping it withdraws it.
class Advertisement {
public:
    virtual ~Advertisement() = default;
};

// Finding controllers that share on the local network, through the system's DNS-SD service: a
// shared controller is advertised as a `_pacelark._tcp` service under a random name, with a
// TXT record that only a display that knows its id can match (see discovery_record.h).
class ShareDiscovery {
public:
    static constexpr const char* kServiceType = "_pacelark._tcp";

    virtual ~ShareDiscovery() = default;
    // Makes the controller `controllerId`, shared at `port`, findable until the result is
    // dropped. Without a DNS-SD service the controller is simply not found by others.
    virtual std::unique_ptr<Advertisement> advertise(const std::string& controllerId, int port) = 0;
    // Every address where a service that claims the controller `controllerId` shares
    // ("host:port"; loopback for one on this computer; local-network addresses only), as found
    // within `timeout`: none when nothing claims it, more than one when several services do
    // (and at most one of them is that controller).
    virtual QCoro::Task<std::vector<std::string>> find(std::string controllerId, std::chrono::milliseconds timeout) = 0;
};

// The system's DNS-SD service: Avahi over the system bus on Linux, none elsewhere.
std::shared_ptr<ShareDiscovery> makePlatformDiscovery();

// The discovery the app uses: the platform's, unless a test supplies its own. Lives for the run.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<ShareDiscovery>>> shareDiscoveryProvider;

}  // namespace pacelark
