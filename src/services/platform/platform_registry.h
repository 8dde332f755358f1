#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pacelark {

// One platform service to bring up before the toolkit starts.
struct PlatformRegistration {
    std::string service;
    std::function<void()> registerService;
};

// Runs each registration in its own guarded step, in order. A failing one writes a single
// line naming the service and the error to the console; the others still run. Returns the
// number of failures.
int registerPlatformServices(const std::vector<PlatformRegistration>& registrations);

// The registrations this build uses: application information, file-system path lookup,
// preferences store, URL launcher, screen wake lock.
std::vector<PlatformRegistration> defaultPlatformRegistrations();

}  // namespace pacelark
