#pragma once

#include "state/state.h"

#include <memory>

namespace pacelark {

// What a page's chimes do on this device: whether they sound, and how loud (0–100).
struct ChimeSettings {
    bool on = false;
    int volume = 0;
    friend bool operator==(const ChimeSettings&, const ChimeSettings&) = default;
};

// The chimes of the timers this device runs as a controller: the chime preference.
extern const std::shared_ptr<const state::Provider<ChimeSettings>> controllerChimeProvider;

// The chimes of this device's display pages: on where the display option says so, at the
// device's chime volume.
extern const std::shared_ptr<const state::Provider<ChimeSettings>> displayChimeProvider;

}  // namespace pacelark
