#pragma once

#include "app_process.h"

#include <memory>
#include <string>

namespace pacelark::hostile {

// The real app in this process's private network, as a venue runs it: a schedule of its own
// and remote control switched on from the schedule list's menu, so it serves on every address
// it has (here 127.0.0.1 and ::1). Start-up failures throw std::runtime_error.
class AppUnderTest {
public:
    AppUnderTest();
    ~AppUnderTest();

    e2e::AppProcess& process() { return *process_; }
    int port() const { return port_; }
    const std::string& controllerId() const { return controllerId_; }
    const std::string& key() const { return key_; }

    // Resident and peak resident memory in MiB (VmRSS, VmHWM).
    double rssMiB() const;
    double peakRssMiB() const;
    // The time one request that the window's thread answers takes, there and back, in ms;
    // nothing when the app does not answer (it has ended, or stalled for seconds).
    std::optional<double> uiRoundTripMs();
    // Whether the app still holds the connection whose peer end has local port `peerPort`.
    bool holdsConnectionFrom(int peerPort) const;

private:
    QString root_;
    std::unique_ptr<e2e::AppProcess> process_;
    int port_ = 0;
    std::string controllerId_;
    std::string key_;
};

}  // namespace pacelark::hostile
