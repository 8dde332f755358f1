#include "features/schedule_view/schedule_view_model.h"

#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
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
    DialogOptions options;
    options.emplace_back(QStringLiteral("Count the overtime"), QVariant(0));
    options.emplace_back(QStringLiteral("Full length"), QVariant(1));
    const QString message = QStringLiteral("This timer was to end at ") + endsAt
        + QStringLiteral(", which has passed. Count the overtime since then, or start it for its full length?");
    const auto chosen = co_await DialogService::instance().showOptionsDialog(message, std::move(options),
                                                                             QStringLiteral("End time passed"));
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
    setIds(id.toStdString(), scheduleId_);
}

void ScheduleViewModel::setScheduleId(const QString& id)
{
    setIds(sourceId_, id.toStdString());
}

void ScheduleViewModel::setIds(std::string sourceId, std::string scheduleId)
{
    if (sourceId == sourceId_ && scheduleId == scheduleId_)
        return;
    sourceId_ = std::move(sourceId);
    scheduleId_ = std::move(scheduleId);
    inputChanged(&ScheduleViewModel::idsChanged);
}

QString ScheduleViewModel::errorMessage() const
{
    if (isOwn_)
        return "Error loading this schedule. This could be a connection issue, please try again.";
    return "Error loading schedule. This could be a connection issue, but it's possible that the schedule "
           "you're trying to access has been deleted.";
}

std::shared_ptr<const LocalScheduleProvider> ScheduleViewModel::runnerProvider() const
{
    return localScheduleProvider(std::make_pair(sourceId_, scheduleId_));
}

void ScheduleViewModel::build(state::Ref ref)
{
    const auto provider = runnerProvider();
    const auto value = ref.watch(provider);
    runner_ = ref.readNotifier(provider);
    const auto id = ref.watch(controllerIdProvider);

    ownId_ = AsyncStatus::of(id) == AsyncStatus::Ready ? *id.valueOrNull() : std::string();
    isOwn_ = !ownId_.empty() && ownId_ == sourceId_;
    status_ = AsyncStatus::of(value);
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
        chime_.follow(active ? active->warningInstant() : std::nullopt, active ? active->zeroInstant() : std::nullopt);
        publishCards(state);
    }
    emit changed();
}

void ScheduleViewModel::publishCards(const ScheduleState& state)
{
    std::vector<KeyedRowsModel::Row> rows;
    for (size_t i = 0; i < state.timers.size(); ++i) {
        const TimerState& entry = state.timers[i];
        const int position = static_cast<int>(i);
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

void ScheduleViewModel::startTimer(int index)
{
    if (!runner_)
        return;
    if (runner_->hardOutPassed(index)) {
        const auto& hardOut = runner_->entryOptions(static_cast<std::size_t>(index)).hardOut;
        runDetached(askAndStart(runner_, index, QString::fromStdString(hardOut ? hardOut->text() : std::string())));
        return;
    }
    runDetached(runner_->startTimer(index));
}

void ScheduleViewModel::stopTimer()
{
    if (runner_)
        runDetached(runner_->stopTimer());
}

void ScheduleViewModel::resetTimer(int index)
{
    if (runner_)
        runDetached(runner_->resetTimer(index));
}

void ScheduleViewModel::resetAll()
{
    if (runner_)
        runDetached(confirmAndResetAll(runner_));
}

void ScheduleViewModel::setActiveIndex(int index)
{
    if (runner_)
        runDetached(runner_->setActiveIndex(index));
}

void ScheduleViewModel::edit()
{
    const MSchedulePtr initial = std::make_shared<const MSchedule>("New Schedule", std::vector<MTimerProfilePtr>{});
    AppScope::navigation().push(locations::scheduleEditor(sourceId_, scheduleId_), std::any(initial));
}

void ScheduleViewModel::toggleActiveTimer()
{
    if (status_ != AsyncStatus::Ready)
        return;
    const auto toggle = toggleCommand(state_);
    if (!toggle)
        return;
    if (toggle->pause)
        stopTimer();
    else
        startTimer(toggle->index);
}

void ScheduleViewModel::selectAdjacentTimer(int step)
{
    if (status_ != AsyncStatus::Ready)
        return;
    if (const auto next = adjacentTimer(state_, step))
        setActiveIndex(*next);
}

void ScheduleViewModel::resetActiveTimer()
{
    if (status_ != AsyncStatus::Ready)
        return;
    if (const auto index = resettableActiveTimer(state_))
        resetTimer(*index);
}

}  // namespace pacelark

namespace pacelark {

void ScheduleViewModel::nudgeActiveTimer(int seconds)
{
    if (status_ == AsyncStatus::Ready && activeIndex_ >= 0 && seconds != 0 && runner_)
        runDetached(runner_->nudgeActiveTimer(std::chrono::seconds(seconds)));
}

}  // namespace pacelark
