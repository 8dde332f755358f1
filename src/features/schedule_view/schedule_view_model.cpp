/*
 * Follows the runner of one schedule, turns its state into the page's properties and card rows,
 * and sends the operator's commands back to it. The two ids select the runner, and build keeps
 * both the runner and a copy of its latest state. Commands pass through one function that decides
 * on that copy and starts the resulting work without waiting, so they have an effect only after a
 * build that ended Ready. Their results come back through the watched state.
 */
#include "features/schedule_view/schedule_view_model.h"

#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
#include "engine/apply_command.h"
#include "engine/carry_out.h"
#include "engine/schedule_commands.h"
#include "features/timer_face/timer_record.h"
#include "utils/detached_task.h"
#include "features/core/locations.h"
#include "services/providers/id_service.h"

#include <algorithm>

namespace pacelark {
namespace {

// A slot whose end time has passed: counted as overtime since then, or run for its length.
QCoro::Task<void> askAndStart(std::shared_ptr<LocalSchedule> runner, int index, QString endsAt)
{
    // The runner is held by value, so it stays alive while the dialog is open, even if the page
    // goes away.
    DialogOptions options;
    options.emplace_back(QStringLiteral("Count the overtime"), QVariant(0));
    // The number in the variant is what the dialog hands back: 1 starts the full length, anything
    // else counts the overtime.
    options.emplace_back(QStringLiteral("Full length"), QVariant(1));
    const QString message = QStringLiteral("This timer was to end at ") + endsAt
        + QStringLiteral(", which has passed. Count the overtime since then, or start it for its full length?");
    const auto chosen = co_await DialogService::instance().showOptionsDialog(message, std::move(options),
                                                                             QStringLiteral("End time passed"));
    // A dialog closed without a choice starts nothing.
    if (!chosen)
        co_return;
    co_await runner->startTimer(index, chosen->toInt() == 1 ? LocalSchedule::PassedHardOut::fullLength
                                                            : LocalSchedule::PassedHardOut::countOvertime);
}

QCoro::Task<void> confirmAndResetAll(std::shared_ptr<LocalSchedule> runner)
{
    const bool confirmed = co_await DialogService::instance().showConfirmationDialog();
    if (confirmed)
        co_await runner->resetAll();
}

}  // namespace

ScheduleViewModel::ScheduleViewModel(QObject* parent)
    : ViewModel(parent),
      cards_(new KeyedRowsModel({"record", "name", "hasName", "active", "running", "started", "endsAt"}, this))
{
}

void ScheduleViewModel::setSourceId(const QString& id)
{
    // The other id is passed as it stands, so both setters share one comparison and one signal.
    setIds(id.toStdString(), scheduleId_);
}

void ScheduleViewModel::setScheduleId(const QString& id)
{
    setIds(sourceId_, id.toStdString());
}

void ScheduleViewModel::setIds(std::string sourceId, std::string scheduleId)
{
    // Setting the same pair again stops here, without a signal.
    if (sourceId == sourceId_ && scheduleId == scheduleId_)
        return;
    // Both ids are in place before the change is reported, so whoever reacts reads a matching
    // pair.
    sourceId_ = std::move(sourceId);
    scheduleId_ = std::move(scheduleId);
    inputChanged(&ScheduleViewModel::idsChanged);
}

QString ScheduleViewModel::errorMessage() const
{
    // Only the other wording mentions deletion. It is also used while this device's id is unknown,
    // since isOwn_ is false then.
    if (isOwn_)
        return "Error loading this schedule. This could be a connection issue, please try again.";
    return "Error loading schedule. This could be a connection issue, but it's possible that the schedule "
           "you're trying to access has been deleted.";
}

std::shared_ptr<const LocalScheduleProvider> ScheduleViewModel::runnerProvider() const
{
    // The pair is the provider's key. Build and retry both come here, so a retry invalidates the
    // very provider being watched.
    return localScheduleProvider(std::make_pair(sourceId_, scheduleId_));
}

void ScheduleViewModel::build(state::Ref ref)
{
    const auto provider = runnerProvider();
    const auto value = ref.watch(provider);
    runner_ = ref.readNotifier(provider);
    const auto id = ref.watch(controllerIdProvider);

    // An empty string stands for an id that is not ready. The emptiness test on the next line
    // keeps an unset source from matching it and passing for this device's own.
    ownId_ = AsyncStatus::of(id) == AsyncStatus::Ready ? *id.valueOrNull() : std::string();
    isOwn_ = !ownId_.empty() && ownId_ == sourceId_;
    status_ = AsyncStatus::of(value);
    // While loading or after an error, the title, cards and state of the last Ready build stay as
    // they were; only the status and the ids' fields change.
    if (status_ == AsyncStatus::Ready) {
        const ScheduleState& state = *value.valueOrNull();
        state_ = state;
        title_ = QString::fromStdString(state.name);
        anyStarted_ = anyTimerStarted(state);
        const auto activeIndex = activeEntry(state);
        activeIndex_ = activeIndex.value_or(-1);
        const MTimerControllerPtr active = activeIndex ? state.timers[static_cast<size_t>(*activeIndex)].timer : nullptr;
        activeRunning_ = active && active->isRunning();
        chime_.setSettings(ref.watch(controllerChimeProvider));
        // With no active timer both instants are empty, so the chimes have nothing to follow. The
        // settings are watched, so a change to them reaches the chimes through a new build.
        chime_.follow(active ? active->warningInstant() : std::nullopt, active ? active->zeroInstant() : std::nullopt);
        publishCards(state);
    }
    // Sent on every build, as the status may have changed even when no new state came.
    emit changed();
}

void ScheduleViewModel::publishCards(const ScheduleState& state)
{
    std::vector<KeyedRowsModel::Row> rows;
    for (size_t i = 0; i < state.timers.size(); ++i) {
        const TimerState& entry = state.timers[i];
        const int position = static_cast<int>(i);
        // The key is the position, so row "2" is the third slot whichever timer is in it. hasName
        // tells a missing name from an empty one, as both give an empty name. endsAt is empty when
        // the slot has no hard out.
        rows.push_back({QString::number(position),
                        {{"record", QVariant::fromValue(TimerRecord(entry.timer))},
                         {"name", QString::fromStdString(entry.name.value_or(std::string()))},
                         {"hasName", entry.name.has_value()},
                         {"active", state.activeIndex == position},
                         {"running", entry.timer->isRunning()},
                         {"started", entry.timer->started().has_value()},
                         {"endsAt", runner_ && runner_->entryOptions(i).hardOut
                                        ? QString::fromStdString("ends " + runner_->entryOptions(i).hardOut->text())
                                        : QString()}}});
    }
    cards_->setRows(std::move(rows));
}

void ScheduleViewModel::retry()
{
    container().invalidate(*runnerProvider());
}

void ScheduleViewModel::edit()
{
    // The editor gets an empty schedule as its initial value; the ids in the location tell which
    // schedule it is for.
    const MSchedulePtr initial = std::make_shared<const MSchedule>("New Schedule", std::vector<MTimerProfilePtr>{});
    AppScope::navigation().push(locations::scheduleEditor(sourceId_, scheduleId_), std::any(initial));
}

void ScheduleViewModel::run(const OperatorCommand& command)
{
    // Outside Ready, state_ is a default or an older state, and before the first build there is no
    // runner.
    if (status_ != AsyncStatus::Ready || !runner_)
        return;
    // The context points at state_ instead of copying it, which holds because the decision is made
    // within this call.
    const CommandContext context{.schedule = &state_, .entryOptions = runner_->entryOptionsList()};
    const CommandOutcome outcome = applyCommand(command, context, clock::now());
    // Two outcomes need an answer from the operator first and get their own coroutine; the others
    // are carried out directly.
    if (const auto* ask = std::get_if<AskPassedHardOut>(&outcome)) {
        // The end time is only for the question's wording, and is left empty when the slot has
        // none.
        const auto& hardOut = runner_->entryOptions(static_cast<std::size_t>(ask->index)).hardOut;
        runDetached(askAndStart(runner_, ask->index, QString::fromStdString(hardOut ? hardOut->text() : std::string())));
    } else if (std::holds_alternative<ResetAllTimers>(outcome)) {
        runDetached(confirmAndResetAll(runner_));
    } else {
        runDetached(carryOut(outcome, runner_, nullptr));
    }
}

void ScheduleViewModel::start(int index)
{
    run(StartCommand{.index = index});
}

void ScheduleViewModel::pause()
{
    run(PauseCommand{});
}

void ScheduleViewModel::toggle()
{
    run(ToggleCommand{});
}

void ScheduleViewModel::reset(int index)
{
    // Any negative index, not just -1, means no index; 0 is the first timer.
    run(ResetCommand{.index = index < 0 ? std::nullopt : std::optional<int>(index)});
}

void ScheduleViewModel::resetAll()
{
    run(ResetAllCommand{});
}

void ScheduleViewModel::previous()
{
    run(PreviousCommand{});
}

void ScheduleViewModel::next()
{
    run(NextCommand{});
}

void ScheduleViewModel::select(int index)
{
    run(SelectCommand{.index = index});
}

void ScheduleViewModel::nudge(int seconds)
{
    // Seconds may be negative: nudge(-30) asks for 30 seconds less.
    run(NudgeCommand{.delta = std::chrono::seconds(seconds)});
}

}  // namespace pacelark
