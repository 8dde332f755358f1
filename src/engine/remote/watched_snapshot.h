#pragma once

#include "engine/remote/remote_state.h"
#include "state/state.h"

namespace pacelark {

// What remote control serves, read from the app's state through `ref`, which watches all of it:
// the controller's id, its timer, cues, saved messages and schedules, and the schedule it runs
// (the current one, else its first).
RemoteSnapshot watchRemoteSnapshot(state::Ref& ref);

}  // namespace pacelark
