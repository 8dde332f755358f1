/*
 * Works out what would stop if the app closed at a given instant. readAppActivity takes a snapshot
 * from the state container, and whatStopsWithApp turns that snapshot into a list without touching
 * the container, so its answer rests on its arguments. The schedule's runner, the remote control
 * and the share are read after a check that their nodes exist, so that asking does not bring them
 * to life.
 */
#include "engine/stops_with_app.h"

#include "engine/current_schedule.h"
#include "engine/local_schedule.h"
#include "engine/own_timer.h"
#include "engine/remote/remote_control.h"
#include "services/share/controller_share.h"

namespace pacelark {

std::vector<StopsWithApp> whatStopsWithApp(const AppActivity& activity, Instant now)
{
    std::vector<StopsWithApp> stops;
    const MTimerControllerPtr& timer = activity.activeTimer;
    const bool running = timer && timer->started() && !timer->stopped();
    // A timer that has not started, or has stopped, gives no instant here, so its action at zero
    // is not listed.
    const auto zero = running ? timer->zeroInstant() : std::nullopt;
    // Strictly later: when zero falls exactly at `now`, the action no longer counts as pending.
    if (zero && *zero > now) {
        // `next` on the last entry matches neither branch, so nothing is listed for it.
        if (activity.activeOptions.atZero == AtZero::next && activity.hasNextEntry)
            stops.push_back(StopsWithApp::nextTimerStart);
        else if (activity.activeOptions.atZero == AtZero::hold)
            stops.push_back(StopsWithApp::holdAtZero);
    }
    if (activity.remoteServing)
        stops.push_back(StopsWithApp::remoteControl);
    if (activity.shareServing)
        stops.push_back(StopsWithApp::localShare);
    return stops;
}

AppActivity readAppActivity(state::Container& container)
{
    AppActivity activity;
    // Only a runner that is open arms an action at zero; one that is not takes no step anyway.
    const auto current = state::read(container, currentScheduleProvider);
    if (current) {
        const auto provider = localScheduleProvider({current->sourceId, current->scheduleId});
        if (container.existingNode(*provider)) {
            const auto runner = state::readNotifier(container, provider);
            const auto value = runner->state();
            if (const auto& schedule = value.valueOrNull(); schedule && schedule->activeIndex) {
                const auto index = static_cast<std::size_t>(*schedule->activeIndex);
                activity.activeTimer = schedule->activeTimer();
                activity.activeOptions = runner->entryOptions(index);
                // With three timers, index 1 gives 2 < 3 and has a next entry; index 2 gives 3 < 3
                // and has none.
                activity.hasNextEntry = index + 1 < schedule->timers.size();
            }
        }
    }
    if (container.existingNode(*remoteControlProvider))
        activity.remoteServing = state::read(container, remoteControlProvider).running();
    if (container.existingNode(*controllerShareProvider))
        activity.shareServing = state::read(container, controllerShareProvider).running();
    return activity;
}

}  // namespace pacelark
