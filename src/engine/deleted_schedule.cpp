/*
 * Finds out whether a deleted schedule's timer is the one on the displays and, if so, marks the
 * cues and stops the timer. Both steps go by lastPublished, which prefers this run's record to the
 * stored text. The new cues and the stopped timer are each stored before a single publish sends
 * them together.
 */
#include "engine/deleted_schedule.h"

#include "engine/live_cues.h"
#include "engine/own_timer.h"
#include "models/json_text.h"
#include "models/schedule_state.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"

namespace pacelark {
namespace {

MTimerControllerPtr lastPublished(state::Container& container)
{
    if (MTimerControllerPtr published = state::read(container, publishedTimerProvider))
        return published;
    const auto text = state::read(container, preferencesProvider(preference_keys::publishedTimer));
    if (!text)
        return nullptr;
    try {
        return MTimerController::fromMap(parseMapText(*text));
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

bool showsTimerOf(state::Container& container, const ScheduleRef& schedule)
{
    // Once something was published in this run, that alone decides; the stored records are
    // compared only before then.
    if (const auto current = state::read(container, currentScheduleProvider))
        return *current == schedule;
    const MTimerControllerPtr published = lastPublished(container);
    const auto stored
        = state::read(container, preferencesProvider(preference_keys::scheduleState(schedule.sourceId, schedule.scheduleId)));
    if (!published || !stored)
        return false;
    try {
        const MTimerControllerPtr active = ScheduleState::fromMap(parseMapText(*stored)).activeTimer();
        // Compared by content, since the two timers are built separately and their pointers would
        // differ.
        return active && active->toMap() == published->toMap();
    } catch (const std::exception&) {
        return false;  // no readable running state: nothing says it was this one
    }
}

void announceDeletedSchedule(state::Container& container, const ScheduleRef& deleted)
{
    if (!showsTimerOf(container, deleted))
        return;
    const MCuesPtr cues = state::readNotifier(container, liveCuesProvider)->adoptDeletedSchedule();
    MTimerControllerPtr stopped;
    // A timer that is not running is left alone, and `stopped` stays null.
    if (const MTimerControllerPtr published = lastPublished(container); published && published->isRunning()) {
        stopped = published->paused();
        // Kept as the runner keeps its records, so start-up's repair writes the stopped one.
        storeLater(state::readNotifier(container, preferencesProvider(preference_keys::publishedTimer)),
                   toJsonText(stopped->toMap()));
        state::readNotifier(container, publishedTimerProvider)->publish(stopped);
    }
    // Null cues mean they already told of the deletion. With no timer to stop either, nothing is
    // sent.
    if (!cues && !stopped)
        return;
    state::readNotifier(container, defaultTimerControllerProvider())->publish(std::move(stopped), cues);
}

}  // namespace pacelark
