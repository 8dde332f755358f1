/*
 * Works out what would end with the process, in two steps. readAppActivity gathers a snapshot from
 * the container, and whatStopsWithApp turns a snapshot and a time into the list, depending on its
 * arguments alone. If no open runner has a running timer, the snapshot's timer stays null and only
 * the two serving flags can add to the list.
 */
#include "engine/activity/stops_with_app.h"

#include "engine/current_schedule.h"
#include "engine/local_schedule.h"
#include "engine/own_timer.h"
#include "engine/remote/remote_control.h"
#include "engine/share/controller_share.h"

namespace pacelark {

std::vector<StopsWithApp> whatStopsWithApp(const AppActivity& activity, Instant now)
{
    std::vector<StopsWithApp> stops;
    const MTimerControllerPtr& timer = activity.activeTimer;
    const bool running = timer && timer->started() && !timer->stopped();
    const auto zero = running ? timer->zeroInstant() : std::nullopt;
    // A zero that falls exactly on `now` counts as passed.
    if (zero && *zero > now) {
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
    // The schedule published last comes first; a runner that took up a running timer at start
    // (and has published nothing yet) is found among the others.
    std::vector<std::pair<std::string, std::string>> runners = localScheduleProvider.argumentsInUse();
    if (const auto current = state::read(container, currentScheduleProvider)) {
        const std::pair<std::string, std::string> ids{current->sourceId, current->scheduleId};
        // Removed before it is put in front, so the current schedule is looked at first and only
        // once, whether or not it was listed.
        std::erase(runners, ids);
        runners.insert(runners.begin(), ids);
    }
    for (const auto& ids : runners) {
        const auto provider = localScheduleProvider(ids);
        // Tested before the read, so that asking does not bring a runner into being.
        if (!container.existingNode(*provider))
            continue;
        const auto runner = state::readNotifier(container, provider);
        const auto value = runner->state();
        const auto& schedule = value.valueOrNull();
        if (!schedule || !schedule->activeIndex)
            continue;
        const MTimerControllerPtr timer = schedule->activeTimer();
        if (!timer || !timer->started() || timer->stopped())
            continue;
        const auto index = static_cast<std::size_t>(*schedule->activeIndex);
        activity.activeTimer = timer;
        activity.activeOptions = runner->entryOptions(index);
        // With three timers, index 1 has a next entry (2 < 3) and index 2 has none (3 < 3 fails).
        activity.hasNextEntry = index + 1 < schedule->timers.size();
        // The first runner with a running timer decides; later ones are not looked at.
        break;
    }
    if (container.existingNode(*remoteControlProvider))
        activity.remoteServing = state::read(container, remoteControlProvider).running();
    if (container.existingNode(*controllerShareProvider))
        activity.shareServing = state::read(container, controllerShareProvider).running();
    return activity;
}

}  // namespace pacelark
