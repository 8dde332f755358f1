/*
 * Tests an import by refreshing the schedule's provider, reduces the outcome to a bool, and then
 * either shows a notice or closes the dialog and adds the reference.
 */
#include "features/schedule_list/schedule_import.h"

#include "engine/local_schedule.h"
#include "features/core/dialog_service.h"
#include "utils/detached_task.h"
#include "services/preferences/imported_schedules.h"

namespace pacelark {
namespace {

const QString kNotFoundMessage =
    "Unable to find schedule. Please double check the IDs you entered and your connection.";

QCoro::Task<bool> scheduleExists(state::Container& container, std::string sourceId, std::string scheduleId)
{
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await expressions.
    const auto ids = std::make_pair(std::move(sourceId), std::move(scheduleId));
    const auto provider = localScheduleProvider(ids);
    try {
        // The loaded state is dropped; what counts is whether the refresh throws, whatever the
        // exception.
        co_await state::refresh(container, provider);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

void addImported(state::Container& container, ImportedSchedule reference)
{
    try {
        runDetached(state::readNotifier(container, importedScheduleListProvider())->add(std::move(reference)));
    } catch (...) {
        // The stored list cannot be read: there is nothing to add to.
    }
}

}  // namespace

// `reference` and `dialog` are held by value and so live through the await; `container` is a
// reference and has to outlive the task.
QCoro::Task<void> importSchedule(state::Container& container, ImportedSchedule reference, ImportDialogHandle dialog)
{
    const bool found = co_await scheduleExists(container, reference.sourceId(), reference.scheduleId());
    // Asked only after the await, since the user may have closed the dialog while the schedule was
    // loading.
    if (!dialog.isOpen())
        co_return;
    if (!found) {
        runDetached(DialogService::instance().showInfoDialog(kNotFoundMessage, "Not Found"));
        co_return;
    }
    dialog.close();
    addImported(container, std::move(reference));
}

}  // namespace pacelark
