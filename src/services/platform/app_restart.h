#pragma once

#include "state/state.h"

#include <memory>
#include <string>
#include <vector>

namespace pacelark {

// Starts the app afresh, as a change that only takes effect at start-up (another database)
// needs.
class AppRestart {
public:
    virtual ~AppRestart() = default;
    // Ends the event loop; the app then shuts down as usual and starts again.
    virtual void restart() = 0;
};

// Asks the running app to end its event loop and start again in its own place.
class ProcessRestart final : public AppRestart {
public:
    void restart() override;
};

// Whether a restart was asked for during this run.
bool restartWasRequested();

// Replaces this process with a new run of the same program and `arguments` (argv as given at
// start). Returns only when that fails, with a line on the console.
void startAgainInPlace(const std::vector<std::string>& arguments);

// The restart views use: the process's own, unless a test supplies its own. Lives for the run.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<AppRestart>>> appRestartProvider;

}  // namespace pacelark
