#include "engine/chime_schedule.h"

namespace pacelark {

ChimeSchedule::ChimeSchedule(ChimeSettings settings) : settings_(settings)
{
}

void ChimeSchedule::follow(std::optional<Instant> wrapUpAt, std::optional<Instant> zeroAt)
{
    followMoment(ChimeKind::wrapUp, wrapUpAt);
    followMoment(ChimeKind::zero, zeroAt);
}

void ChimeSchedule::followMoment(ChimeKind kind, std::optional<Instant> at)
{
    Moment& m = moment(kind);
    if (m.at == at)
        return;
    m.at = at;
    m.timer.reset();
    if (!at || m.done == at)
        return;
    const Duration since = clock::now() - *at;
    if (since >= kJustPassed)
        m.done = at;
    else if (since >= Duration::zero())
        chime(kind);
    else
        arm(kind);
}

void ChimeSchedule::arm(ChimeKind kind)
{
    Moment& m = moment(kind);
    m.timer = TimerScheduler::instance().start(*m.at - clock::now(), [this, kind] { due(kind); });
}

void ChimeSchedule::due(ChimeKind kind)
{
    Moment& m = moment(kind);
    const Duration late = clock::now() - *m.at;
    // The corrected clock may be slewed, or set back, while the timer waits: wait for the rest.
    if (late < Duration::zero())
        arm(kind);
    else if (late > kLateLimit)
        m.done = m.at;
    else
        chime(kind);
}

void ChimeSchedule::chime(ChimeKind kind)
{
    Moment& m = moment(kind);
    m.done = m.at;
    if (settings_.on)
        ChimePlayer::instance().play(kind, settings_.volume / 100.0);
}

}  // namespace pacelark
