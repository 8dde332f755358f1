/*
 * Fills a RemoteSnapshot by watching one provider after another, where later watches depend on
 * earlier values. The schedule list needs the controller's id, the choice of a schedule may need
 * the list, and the document is watched once that schedule has a state. A provider without a value
 * leaves its member as it was, so a snapshot may be partly filled.
 */
#include "engine/remote/watched_snapshot.h"

#include "engine/live_cues.h"
#include "engine/local_schedule.h"
#include "engine/own_timer.h"
#include "services/preferences/saved_messages.h"
#include "services/providers/id_service.h"
#include "services/providers/schedule_list_service.h"
#include "services/providers/schedule_service.h"

namespace pacelark {

RemoteSnapshot watchRemoteSnapshot(state::Ref& ref)
{
    RemoteSnapshot next;
    const auto id = ref.watch(controllerIdProvider);
    if (id.valueOrNull())
        next.controllerId = *id.valueOrNull();
    const auto timer = ref.watch(ownTimerProvider);
    if (timer.valueOrNull())
        next.timer = *timer.valueOrNull();
    next.cues = ref.watch(liveCuesProvider);
    next.savedMessages = ref.watch(savedMessagesProvider).messages;
    // The id stays empty until its provider has a value, and until then no schedule is looked up.
    if (!next.controllerId.empty()) {
        const auto list = ref.watch(scheduleListProvider(next.controllerId));
        if (list.valueOrNull()) {
            for (const auto& [scheduleId, schedule] : *list.valueOrNull())
                next.schedules.emplace_back(scheduleId, schedule->name());
        }
        std::optional<ScheduleRef> current = ref.watch(currentScheduleProvider);
        // The fallback comes from this controller's own list, so its source is this controller.
        if (!current && !next.schedules.empty())
            current = ScheduleRef{next.controllerId, next.schedules.front().first};
        if (current) {
            // Watching the runner keeps it open: its actions at zero go on with the page closed.
            const auto state = ref.watch(localScheduleProvider({current->sourceId, current->scheduleId}));
            // Without a run state the snapshot has no schedule at all; a missing document just
            // leaves its pointer null.
            if (state.valueOrNull()) {
                const auto document = ref.watch(firestoreScheduleProvider(ScheduleKey{current->sourceId, current->scheduleId, nullptr}));
                next.schedule = RemoteSnapshot::Schedule{*current, *state.valueOrNull(),
                                                         document.valueOrNull() ? *document.valueOrNull() : nullptr};
            }
        }
    }
    return next;
}

}  // namespace pacelark
