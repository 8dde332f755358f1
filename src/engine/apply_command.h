#pragma once

#include "engine/command_outcome.h"
#include "engine/operator_command.h"
#include "models/schedule_state.h"
#include "models/timer_options.h"
#include "utils/clock.h"

#include <span>
#include <string>

namespace pacelark {

// What a command meets: the schedule it acts on (null when there is none), its entries'
// options by position (an entry without options has the defaults), the saved messages and
// whether the displays are blacked out.
struct CommandContext {
    const ScheduleState* schedule = nullptr;
    std::span<const TimerOptions> entryOptions;
    std::span<const std::string> savedMessages;
    bool blackout = false;
};

// What `command` comes to in `context` at `now`: the one place where a command's meaning is
// decided, for every surface. Pure.
CommandOutcome applyCommand(const OperatorCommand& command, const CommandContext& context, Instant now);

}  // namespace pacelark
