/*
 * Classifies an OperatorCommand by the alternative it holds, never by its fields: one function
 * gives its fixed name, the other whether it concerns a schedule. Neither changes the command or
 * keeps state.
 */
#include "engine/operator_command.h"

namespace pacelark {
namespace {

// Merges the lambdas' call operators into one overload set, from which std::visit picks by the
// held type.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14).
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

std::string_view commandName(const OperatorCommand& command)
{
    // A new alternative fails to compile until it has a lambda here; the views point at literals,
    // so they outlive the command.
    return std::visit(Overloaded{
                          [](const StartCommand&) { return std::string_view("start"); },
                          [](const PauseCommand&) { return std::string_view("pause"); },
                          [](const ToggleCommand&) { return std::string_view("toggle"); },
                          [](const ResetCommand&) { return std::string_view("reset"); },
                          [](const ResetAllCommand&) { return std::string_view("reset-all"); },
                          [](const PreviousCommand&) { return std::string_view("previous"); },
                          [](const NextCommand&) { return std::string_view("next"); },
                          [](const SelectCommand&) { return std::string_view("select"); },
                          [](const NudgeCommand&) { return std::string_view("nudge"); },
                          [](const MessageCommand&) { return std::string_view("message"); },
                          [](const HideMessageCommand&) { return std::string_view("message/hide"); },
                          [](const FlashCommand&) { return std::string_view("flash"); },
                          [](const BlackoutCommand&) { return std::string_view("blackout"); },
                      },
                      command);
}

bool actsOnSchedule(const OperatorCommand& command)
{
    // Lists the exceptions, so a new alternative counts as a schedule command unless added:
    // NudgeCommand gives true, FlashCommand false.
    return !std::holds_alternative<MessageCommand>(command) && !std::holds_alternative<HideMessageCommand>(command)
        && !std::holds_alternative<FlashCommand>(command) && !std::holds_alternative<BlackoutCommand>(command);
}

}  // namespace pacelark
