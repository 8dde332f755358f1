#include "features/timer_face/timer_display_state.h"

#include "features/timer_face/timer_arc.h"
#include "features/timer_face/timer_refresh.h"
#include "utils/duration_formatter.h"

#include <algorithm>

namespace pacelark {

TimerDisplayState::TimerDisplayState(QObject* parent) : QObject(parent)
{
}

TimerDisplayState::~TimerDisplayState() = default;

void TimerDisplayState::setController(const TimerRecord& controller)
{
    if (controller == controller_)
        return;
    controller_ = controller;
    holdingSince_.reset();
    emit controllerChanged();
    if (controller_.isRunning() != refreshing_) {
        refreshing_ = controller_.isRunning();
        emit refreshingChanged();
    }
    refresh();
}

void TimerDisplayState::setFractionStep(qreal step)
{
    if (step == fractionStep_)
        return;
    fractionStep_ = step;
    emit fractionStepChanged();
    refresh();
}

void TimerDisplayState::refresh()
{
    next_.reset();
    const MTimerControllerPtr& record = controller_.record();
    if (!record) {
        publish({}, 0.0);
        return;
    }
    // One reading of the clock for text, ring and phase, so they agree.
    const Instant now = clock::now();
    if (holdsForPhase(*record, now)) {
        scheduleRefresh(kFrameInterval);
        return;
    }
    const Duration remaining = record->remainingAt(now);
    const bool up = controller_.counting() == TimerRecord::Counting::up;
    // Counting up: the time since the start, which is never less than none.
    const Duration elapsed = std::max(Duration::zero(), record->duration() - remaining);
    publish(QString::fromStdString(DurationFormatter::formatHHMMSS(up ? elapsed : remaining)),
            timer_arc::fraction(remaining, record->duration()));
    if (!record->isRunning())
        return;
    Duration next = up ? timer_refresh::untilElapsedTextChanges(record->duration() - remaining)
                       : timer_refresh::untilTextChanges(remaining);
    if (const auto ring = timer_refresh::untilRingMoves(remaining, record->duration(), fractionStep_))
        next = std::min(next, std::max(*ring, kFrameInterval));
    scheduleRefresh(next);
}

bool TimerDisplayState::holdsForPhase(const MTimerController& record, Instant now)
{
    const auto& shown = controller_.shownPhase();
    if (!shown || record.timingAt(now) <= *shown) {
        holdingSince_.reset();
        return false;
    }
    if (!holdingSince_)
        holdingSince_ = now;
    return now - *holdingSince_ < kPhaseHoldLimit;
}

void TimerDisplayState::publish(const QString& text, qreal fraction)
{
    if (text != text_) {
        text_ = text;
        emit textChanged();
    }
    if (fraction != fraction_) {
        fraction_ = fraction;
        emit fractionChanged();
    }
}

void TimerDisplayState::scheduleRefresh(Duration delay)
{
    next_ = TimerScheduler::instance().start(delay, [this] { refresh(); });
}

}  // namespace pacelark
