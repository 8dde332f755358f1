#pragma once

#include "figures.h"

namespace pacelark::bench {

struct Settings {
    int runs = 3;
    int commands = 100;
    int fullScreenSeconds = 30;
};

// A controller and a display on the test emulator over loopback: start-up and memory of both
// against the floor, command latency, and the display's processor time full screen with a
// 1-hour, a 1-minute and a 10-second timer.
void measureOverEmulator(const Settings& settings, RunFigures& figures);

// A controller and a display sharing one embedded database file: command latency.
void measureOverEmbeddedDatabase(const Settings& settings, RunFigures& figures);

// A controller sharing on the local network and a display following it at its address over
// loopback, each with its own embedded database: command latency.
void measureOverLocalNetwork(const Settings& settings, RunFigures& figures);

}  // namespace pacelark::bench
