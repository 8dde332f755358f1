#pragma once

#include "state/container.h"

#include <QString>

namespace pacelark {

// Remembers the location of the page on top so that the next start opens it again.
class RouteSaver {
public:
    explicit RouteSaver(state::Container& container) : container_(container) {}
    // Stores the location under "last_route"; the write is started and not awaited.
    void didChangeTop(const QString& location);

private:
    state::Container& container_;
};

// The redirect of "/": the stored last route, or an empty text when there is none or it is "/".
QString lastRouteRedirect(state::Container& container);

}  // namespace pacelark
