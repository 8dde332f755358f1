#pragma once

#include "features/controller_selector/controller_history.h"
#include "engine/share/controller_lookup.h"
#include "state/state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace pacelark {

// The controller that the text typed into the connect dialog names: controller ids are lower-case
// letters and digits, so spaces around the text and capitals in the id are slips of the
// keyboard and are undone; an address after "@" keeps its form.
QString controllerText(const QString& typed);

// Connecting to a new controller: asks for its id (starting with `initial`), reads the answer
// (see controllerText), finds it (see findController), and when it exists remembers the id in
// `history` and opens its display. When it cannot be fetched (too short an id, no such document,
// no connection), or more than one service claims it, it says so and asks again with the id as
// read. Cancelling, or an answer with nothing but spaces, ends it. Every
// step that touches the page first checks that `page` is still there; once it is gone the flow
// ends without a trace.
QCoro::Task<void> connectToController(QPointer<QObject> page, state::Container& container,
                                      std::shared_ptr<ControllerHistory> history,
                                      std::optional<QString> initial = std::nullopt);

// Finds the controller `typed` names (see controllerText and findController) for a display that
// opens without the connect dialog, such as one the command line asks for: its id once found;
// otherwise it says so as the connect dialog does and gives nothing.
QCoro::Task<std::optional<std::string>> findControllerOrSayWhy(state::Container& container, QString typed);

}  // namespace pacelark
