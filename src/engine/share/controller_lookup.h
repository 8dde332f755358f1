#pragma once

#include "state/state.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace pacelark {

// What looking up a typed controller came to.
struct FoundController {
    std::optional<std::string> id;  // nothing: nothing has it (or the text names no usable address)
    // More than one service on the local network claims it, none of them where it was found
    // before: which one is the controller cannot be told, so none is followed.
    bool contested = false;
};

// Finds the controller that `typed` names and makes its provider follow it: "<id>@<host>[:port]"
// directly at that address; a plain id in the default database and on the local network (the
// local network first when the default database is the embedded one). When two services on the
// local network claim it, the one where it was found before is kept. Where it was found is
// remembered.
QCoro::Task<FoundController> findController(state::Container& container, std::string typed);

}  // namespace pacelark
