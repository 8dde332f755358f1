/*
 * Maps a decided outcome to the one call that performs it, trying the runner first and the cues
 * second. A runner's call is awaited and ends the coroutine, while cue calls run without
 * suspending. An outcome whose target is null falls through without effect.
 */
#include "engine/carry_out.h"

namespace pacelark {

// Taken by value because a coroutine keeps its parameters in its frame: the outcome and both
// objects stay alive while a runner's call is suspended.
QCoro::Task<void> carryOut(CommandOutcome outcome, std::shared_ptr<LocalSchedule> runner, std::shared_ptr<LiveCues> cues)
{
    if (runner) {
        if (const auto* start = std::get_if<StartTimer>(&outcome))
            co_return co_await runner->startTimer(start->index, start->passed);
        if (std::holds_alternative<PauseTimer>(outcome))
            co_return co_await runner->stopTimer();
        if (const auto* reset = std::get_if<ResetTimer>(&outcome))
            co_return co_await runner->resetTimer(reset->index);
        if (std::holds_alternative<ResetAllTimers>(outcome))
            co_return co_await runner->resetAll();
        if (const auto* select = std::get_if<SelectTimer>(&outcome))
            co_return co_await runner->setActiveIndex(select->index);
        if (const auto* nudge = std::get_if<NudgeActiveTimer>(&outcome))
            co_return co_await runner->nudgeActiveTimer(nudge->delta);
    }
    if (!cues)
        co_return;
    if (const auto* message = std::get_if<ShowMessage>(&outcome))
        cues->showTypedMessage(message->text, message->flash);
    else if (std::holds_alternative<HideMessage>(outcome))
        cues->hideMessage();
    else if (std::holds_alternative<FlashDisplays>(outcome))
        cues->flash();
    else if (const auto* blackout = std::get_if<SetBlackout>(&outcome))
        cues->setBlackout(blackout->on);
}

}  // namespace pacelark
