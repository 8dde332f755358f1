/*
 * Decides what an operator command amounts to and returns that as a value, carrying out nothing.
 * applyCommand splits the commands in two: cue commands go to onCues and work without a schedule,
 * while the others need one and are dispatched by type through OnSchedule. The start and toggle
 * commands meet in start(), so a passed end time raises the same question for both.
 */
#include "engine/apply_command.h"

#include "engine/schedule_commands.h"

namespace pacelark {
namespace {

bool inRange(int index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

const TimerOptions& optionsAt(const CommandContext& context, int index)
{
    // Static because a reference to it is returned. It stands in when the options list is shorter
    // than the list of timers.
    static const TimerOptions none;
    const auto at = static_cast<std::size_t>(index);
    return at < context.entryOptions.size() ? context.entryOptions[at] : none;
}

// A start of the timer at `index` (in range): asks first when its end time has passed and the
// command does not say what to do then.
CommandOutcome start(const CommandContext& context, int index, std::optional<PassedHardOut> passed, Instant now)
{
    // A choice given with the command skips the check, so a command sent again with the operator's
    // answer starts the timer instead of asking once more.
    if (passed)
        return StartTimer{index, *passed};
    const auto& timer = context.schedule->timers[static_cast<std::size_t>(index)].timer;
    if (!timer->isRunning() && hardOutPassedAt(optionsAt(context, index), now))
        return AskPassedHardOut{index};
    return StartTimer{index, PassedHardOut::countOvertime};
}

// Holds references, so it may not outlive the context; applyCommand builds it for a single visit.
struct OnSchedule {
    const CommandContext& context;
    const ScheduleState& state;
    Instant now;

    Refused noSuchTimer() const { return {CommandRefusal::noSuchTimer, state.timers.size()}; }
    bool has(int index) const { return inRange(index, state.timers.size()); }

    CommandOutcome operator()(const StartCommand& c) const
    {
        // Checked before the empty case: naming an index on an empty schedule is refused with a
        // count of 0, while a plain start there is merely unchanged.
        if (c.index && !has(*c.index))
            return noSuchTimer();
        if (state.timers.empty())
            return Unchanged{NothingToDo::noTimers};
        // Without an index the active entry starts, or the first one when none is active; 0 is in
        // range because the empty schedule has returned above.
        return start(context, c.index.value_or(activeEntry(state).value_or(0)), c.passed, now);
    }
    CommandOutcome operator()(const PauseCommand&) const { return PauseTimer{}; }
    CommandOutcome operator()(const ToggleCommand& c) const
    {
        const auto toggle = toggleCommand(state);
        if (!toggle)
            return Unchanged{NothingToDo::noTimers};
        if (toggle->pause)
            return PauseTimer{};
        return start(context, toggle->index, c.passed, now);
    }
    CommandOutcome operator()(const ResetCommand& c) const
    {
        // The explicit CommandOutcome gives both branches of the conditional a common type, which
        // ResetTimer and Refused lack.
        if (c.index)
            return has(*c.index) ? CommandOutcome(ResetTimer{*c.index}) : noSuchTimer();
        if (const auto index = resettableActiveTimer(state))
            return ResetTimer{*index};
        return Unchanged{NothingToDo::nothingToReset};
    }
    CommandOutcome operator()(const ResetAllCommand&) const
    {
        if (anyTimerStarted(state))
            return ResetAllTimers{};
        return Unchanged{NothingToDo::nothingToReset};
    }
    CommandOutcome adjacent(int step) const
    {
        if (const auto index = adjacentTimer(state, step))
            return SelectTimer{*index};
        return Unchanged{state.timers.empty() ? NothingToDo::noTimers : NothingToDo::atTheEnd};
    }
    CommandOutcome operator()(const PreviousCommand&) const { return adjacent(-1); }
    CommandOutcome operator()(const NextCommand&) const { return adjacent(1); }
    CommandOutcome operator()(const SelectCommand& c) const
    {
        return has(c.index) ? CommandOutcome(SelectTimer{c.index}) : noSuchTimer();
    }
    CommandOutcome operator()(const NudgeCommand& c) const
    {
        // Comes before the zero test, so a nudge by nothing without an active timer is still a
        // refusal.
        if (!state.activeTimer())
            return Refused{CommandRefusal::noActiveTimer};
        if (c.delta == Duration::zero())
            return Unchanged{NothingToDo::zeroNudge};
        return NudgeActiveTimer{c.delta};
    }
    // std::visit needs a call for every alternative of the variant. The overloads above are
    // preferred for their own commands, so this one takes just the rest.
    template <typename Cue>
    CommandOutcome operator()(const Cue&) const
    {
        return Refused{CommandRefusal::noSchedule};  // not reached: cues are decided below
    }
};

// Expects a cue command: whatever is not a message, hide or flash is taken for a blackout, and
// std::get would throw for another type.
CommandOutcome onCues(const OperatorCommand& command, const CommandContext& context)
{
    if (const auto* message = std::get_if<MessageCommand>(&command)) {
        // A saved index takes precedence over any text in the same command.
        if (!message->saved)
            return ShowMessage{message->text, message->flash};
        if (!inRange(*message->saved, context.savedMessages.size()))
            return Refused{CommandRefusal::noSuchSavedMessage, context.savedMessages.size()};
        return ShowMessage{context.savedMessages[static_cast<std::size_t>(*message->saved)], message->flash};
    }
    if (std::holds_alternative<HideMessageCommand>(command))
        return HideMessage{};
    if (std::holds_alternative<FlashCommand>(command))
        return FlashDisplays{};
    const auto& blackout = std::get<BlackoutCommand>(command);
    // A blackout command without a value toggles: with the displays dark now, it comes to `on`
    // false.
    return SetBlackout{blackout.on.value_or(!context.blackout)};
}

}  // namespace

CommandOutcome applyCommand(const OperatorCommand& command, const CommandContext& context, Instant now)
{
    if (!actsOnSchedule(command))
        return onCues(command, context);
    if (!context.schedule)
        return Refused{CommandRefusal::noSchedule};
    return std::visit(OnSchedule{context, *context.schedule, now}, command);
}

}  // namespace pacelark
