#pragma once

#include "state/state.h"

#include <functional>
#include <memory>
#include <string>

namespace pacelark {

// Asks a running share whether it answers. The app's reads through the share as a display
// would (db::share::ShareProbe); tests supply their own.
class ShareCheck {
public:
    virtual ~ShareCheck() = default;
    // Calls `done` with whether the share answered, from the event loop, unless the check is
    // dropped first.
    virtual void check(std::function<void(bool)> done) = 0;
};

// Makes the check of the share of `controllerId` at "host:port".
using ShareCheckFactory = std::function<std::unique_ptr<ShareCheck>(const std::string& hostPort, const std::string& controllerId)>;
extern const std::shared_ptr<const state::Provider<ShareCheckFactory>> shareCheckProvider;

}  // namespace pacelark
