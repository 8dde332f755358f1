#pragma once

#include <QDBusConnection>

namespace pacelark {

// The user's session bus when the session has one: an address in the environment or the
// standard socket in the runtime folder. Without either, libdbus would start a bus of its own
// (autolaunch), a process start on every app start for a bus on which no desktop service runs;
// the connection returned then is not connected.
QDBusConnection sessionBusIfRunning();

}  // namespace pacelark
