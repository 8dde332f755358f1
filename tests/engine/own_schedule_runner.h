#pragma once

#include "cloud_fixture.h"
#include "engine/live_cues.h"
#include "engine/local_schedule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pacelark::testing {

inline const std::string kOwnTimerDoc = "controllers/own001";
inline const std::string kOwnCuesDoc = "controllers/own001/cues/live";

// Makes "own001" this device's controller id and stores its schedule (by default "s1") with these
// timers.
inline CloudFixture& ownSchedule(CloudFixture& f, db::Json timers, const std::string& name = "Talks",
                                 const std::string& scheduleId = "s1")
{
    runTask(f.preferences->setString("controller_id", "own001"));
    f.put("controllers/own001/schedules/" + scheduleId, {{"name", name}, {"timers", std::move(timers)}});
    return f;
}

// The runner of one of the own controller's schedules (by default "s1") and its live cues, open
// as its schedule page keeps them: loaded, with its first state stored, before any command comes.
struct OwnScheduleRunner {
    explicit OwnScheduleRunner(CloudFixture& f, const std::string& scheduleId = "s1")
        : f(f), provider(localScheduleProvider({"own001", scheduleId})),
          sub(state::listen(*f.container, provider, [](auto*, auto&) {})),
          cuesSub(state::listen(*f.container, liveCuesProvider, [](auto*, auto&) {}))
    {
        EXPECT_TRUE(waitUntil([&] { return state::read(*f.container, provider).isData(); }));
        EXPECT_TRUE(waitUntil([&] { return f.preferences->getString("schedule/own001/" + scheduleId).has_value(); }));
    }
    std::shared_ptr<LocalSchedule> holder() { return state::readNotifier(*f.container, provider); }
    std::shared_ptr<LiveCues> cues() { return state::readNotifier(*f.container, liveCuesProvider); }
    // What the schedule holds once it has settled: a command's write makes it rebuild from the
    // stored state, which may still be running when the command has returned.
    ScheduleState value()
    {
        drainEvents();
        runTask(holder()->settled());
        EXPECT_TRUE(waitUntil([&] { return state::read(*f.container, provider).isData(); }));
        return state::read(*f.container, provider).requireValue();
    }
    MTimerControllerPtr published() const
    {
        const auto doc = f.fetch(kOwnTimerDoc);
        return doc ? MTimerController::fromMap(*doc) : nullptr;
    }

    CloudFixture& f;
    std::shared_ptr<const LocalScheduleProvider> provider;
    state::Subscription sub;
    state::Subscription cuesSub;
};

}  // namespace pacelark::testing
