#pragma once

#include "peer_socket.h"

#include <atomic>
#include <map>
#include <string>

namespace pacelark::hostile {

// What a venue's own devices do while a flood goes on: a control surface reading the state
// and sending keyed commands, and new web displays opening, each from a host of its own and
// each step on a fresh connection, at an even pace.
struct LegitPlan {
    Target target;
    std::string controllerId;
    std::string key;
    std::string readerSource;
    std::string commandSource;
    std::string displaySource;
    int reads = 0;
    std::chrono::milliseconds readEvery{250};
    int commands = 0;
    std::chrono::milliseconds commandEvery{1000};
    int displays = 0;
    std::chrono::milliseconds displayEvery{1000};
    // How long one step may take before it counts as not answered.
    std::chrono::milliseconds timeout{3000};
};

struct LegitTally {
    int readsAnswered = 0;
    int readsTried = 0;
    // The reads not answered with 200, by the status they got (or kTimedOut, kClosedUnanswered).
    std::map<int, int> readFailures;
    int commandsCarriedOut = 0;
    int commandsTried = 0;
    int displaysOpened = 0;
    int displaysTried = 0;
};

// Runs the plan from now on (readers, commands and displays side by side); returns when every
// step has been tried, or once `cancelled` holds (the steps left are counted as tried).
LegitTally runLegit(const LegitPlan& plan, const std::atomic<bool>& cancelled);

// One request on a fresh connection from `source`: the status of the answer, or one of these
// when none came.
constexpr int kTimedOut = 0;           // nothing within the timeout (the connect included)
constexpr int kClosedUnanswered = -1;  // refused, reset or closed without an answer
int httpStatus(const std::string& source, const Target& target, const std::string& request, std::chrono::milliseconds timeout);

// Opens the live WebSocket from `source` and waits for its first state message.
bool displayOpens(const std::string& source, const Target& target, const std::string& controllerId,
                  std::chrono::milliseconds timeout);

}  // namespace pacelark::hostile
