#pragma once

#include "app/app_launcher.h"
#include "app/startup.h"

#include <functional>

namespace pacelark {

// The whole life of the app process: platform registrations, the application object, start-up
// and the event loop. `onStarted` runs once the root window is loaded (tools that drive the app
// hook in there). Returns the process exit code.
int runApp(int argc, char** argv, const std::function<void(AppRuntime&)>& onStarted = {});

// Starts the launcher and runs the event loop until the run is over; returns the exit code.
int execApp(AppLauncher& launcher);

}  // namespace pacelark
