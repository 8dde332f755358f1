/*
 * Works out the plan's offset and end texts from the shown record and the controller's plan
 * points. The build gathers the watched options and cues, then hands over to refresh, which fills
 * the texts and books its own next run. A new record goes straight to refresh, as no watch would
 * report it.
 */
#include "features/timer_display/display_plan_view_model.h"

#include "engine/live_cues.h"
#include "features/core/plan_words.h"
#include "services/preferences/display_options.h"
#include "services/preferences/plan_options.h"
#include "services/providers/cues_service.h"

namespace pacelark {

DisplayPlanViewModel::~DisplayPlanViewModel() = default;

void DisplayPlanViewModel::setRecord(const TimerRecord& record)
{
    // The record alone changes nothing that is watched: say it again at once.
    if (record_.record() == record.record())
        return;
    record_ = record;
    emit inputsChanged();
    // Before the start the record is only kept; the first build ends in refresh and picks it up.
    if (isStarted())
        refresh();
}

void DisplayPlanViewModel::build(state::Ref ref)
{
    enabled_ = ref.watch(displayOptionsProvider).showPlan;
    tolerance_ = ref.watch(planOptionsProvider).onTimeTolerance;
    points_.reset();
    if (enabled_) {
        const MCuesPtr cues = ownController_ ? ref.watch(liveCuesProvider)
                                             : ref.watch(followedCuesProvider(controllerId_.toStdString()));
        if (cues)
            points_ = cues->content().plan;
    }
    refresh();
}

void DisplayPlanViewModel::refresh()
{
    // Dropped first, so that a call from build or setRecord leaves one pending tick at most, and a
    // hidden plan none.
    tick_.reset();
    const MTimerControllerPtr& record = record_.record();
    shown_ = enabled_ && points_ && record;
    if (shown_) {
        const Instant now = clock::now();
        const PointsStanding standing = standingFromPoints(*record, *points_, now);
        const OffsetWords words = offsetWords(standing.offset, tolerance_);
        offsetText_ = words.text;
        standing_ = static_cast<int>(words.standing);
        endText_ = tr("Ends %1").arg(clockText(standing.expectedEnd));
        const auto intoSecond = now.time_since_epoch() % std::chrono::seconds(1);
        // At 250 ms into a second the wait is 750 ms; exactly on the second it is a full one.
        tick_ = TimerScheduler::instance().start(std::chrono::seconds(1) - intoSecond, [this] { refresh(); });
    }
    emit changed();
}

}  // namespace pacelark
