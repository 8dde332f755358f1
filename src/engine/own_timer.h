#pragma once

#include "engine/published_timer.h"
#include "models/controller_model.h"
#include "state/state.h"

#include <memory>

namespace pacelark {

// This device's own controller as displays see it, re-emitted at its phase changes: the timer
// published in this run, else the controller document as stored. Null while the controller has
// never published a timer (there is no document yet).
extern const std::shared_ptr<const state::FutureProvider<MTimerControllerPtr>> ownTimerProvider;

}  // namespace pacelark
