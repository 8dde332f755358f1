#pragma once

#include "features/core/navigation.h"
#include "state/container.h"

namespace pacelark {

// What the views share for the whole run: the state container and the navigation. Start-up
// (or a test) installs them before any view model is created.
class AppScope {
public:
    static state::Container& container();
    static Navigation& navigation();
    static bool isReady();
    static void install(state::Container* container, Navigation* navigation);
};

}  // namespace pacelark
