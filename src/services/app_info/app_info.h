#pragma once

#include "state/state.h"

#include <string>

namespace pacelark {

// The application's version and build number, read once at start-up.
struct AppInfo {
    std::string version;
    std::string buildNumber;
    bool operator==(const AppInfo&) const = default;
};

// What this build was configured with.
AppInfo readAppInfo();

// Start-up supplies the value read at start as an override.
extern const std::shared_ptr<const state::Provider<AppInfo>> packageInfoProvider;

}  // namespace pacelark
