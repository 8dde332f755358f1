#pragma once

#include "models/imported_schedule.h"
#include "state/state.h"

#include <functional>

namespace pacelark {

// The open import dialog as its test sees it.
struct ImportDialogHandle {
    // Whether the dialog is still shown.
    std::function<bool()> isOpen;
    // Closes it with the found reference as its result.
    std::function<void()> close;
};

// The import dialog's test of one press of "Import": loads the schedule's running state afresh,
// as opening its page would. When the dialog has gone meanwhile nothing more happens; found:
// the dialog closes and the reference is added to the imported schedules; not found (no
// document, a connection failure): the "Not Found" notice, and the dialog stays.
QCoro::Task<void> importSchedule(state::Container& container, ImportedSchedule reference, ImportDialogHandle dialog);

}  // namespace pacelark
