#include "engine/schedule_editor.h"

#include "services/providers/cloud_errors.h"

#include <QCoreApplication>

#include <map>
#include <stdexcept>
#include <utility>

namespace pacelark {
namespace {

constexpr auto kRetryDelay = std::chrono::seconds(2);

void checkIndex(const MSchedule& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.timers().size()))
        throw std::out_of_range("no timer at position " + std::to_string(index));
}

// Through copyWith, so that members of the schedule this version does not know survive the edit.
MSchedulePtr withTimers(const MSchedulePtr& s, std::vector<MTimerProfilePtr> timers)
{
    return s->copyWith(std::nullopt, std::move(timers));
}

MSchedulePtr replayed(MSchedulePtr schedule, const std::vector<ScheduleEditor::Edit>& edits)
{
    for (const auto& edit : edits) {
        try {
            if (auto changed = edit(schedule))
                schedule = changed;
        } catch (const std::out_of_range&) {
            // The schedule has fewer timers than the change expected: nothing to change.
        }
    }
    return schedule;
}

// The editor that holds changes for each schedule path: at most one, so that a change is
// never held twice.
using HoldingEditors = std::map<std::pair<std::string, std::string>, std::weak_ptr<ScheduleEditor>>;
const auto holdingEditorsProvider = state::Provider<std::shared_ptr<HoldingEditors>>::create(
    "holdingEditors", [](state::Ref) { return std::make_shared<HoldingEditors>(); }, state::Lifetime::KeepAlive);

}  // namespace

const state::Family<EditorKey, ScheduleEditorProvider> scheduleEditorProvider([](const EditorKey& key) {
    return ScheduleEditorProvider::create("scheduleEditorProvider(" + key.sourceId + "/" + key.scheduleId + ")",
                                          [key] { return std::make_shared<ScheduleEditor>(key); });
});

const state::Family<EditorKey, EditorSavingProvider> editorSavingProvider([](const EditorKey& key) {
    return EditorSavingProvider::create("editorSavingProvider(" + key.sourceId + "/" + key.scheduleId + ")",
                                        [] { return std::make_shared<EditorSavingState>(); });
});

MSchedulePtr ScheduleEditor::build()
{
    _scheduleNotifier = ref().watchNotifier(defaultScheduleProvider(key_.sourceId, key_.scheduleId, key_.defaultSchedule));
    saving_ = ref().watchNotifier(editorSavingProvider(key_));
    initial_ = key_.defaultSchedule ? key_.defaultSchedule
                                    : std::make_shared<const MSchedule>("", std::vector<MTimerProfilePtr>{});
    // Changes that an earlier editor of this schedule still holds (its page was left before
    // they could be saved) become this editor's, shown on its initial state.
    auto& holding = *ref().read(holdingEditorsProvider);
    const auto path = std::make_pair(key_.sourceId, key_.scheduleId);
    if (auto earlier = holding[path].lock(); earlier && earlier.get() != this)
        held_ = earlier->handOver();
    if (!held_.empty()) {
        // They wait for the stored schedule as before, held by this editor from now on.
        std::weak_ptr<ScheduleEditor> weak = weak_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (auto self = weak.lock(); self && !self->loaded_) {
                    self->holdOn();
                    self->setSaving(EditorSaving::waiting);
                }
            },
            Qt::QueuedConnection);
    }
    load();
    return replayed(initial_, held_);
}

void ScheduleEditor::load()
{
    auto run = [](std::weak_ptr<ScheduleEditor> weak, state::Ref ref,
                  std::shared_ptr<const ScheduleProvider> provider) -> QCoro::Task<void> {
        MSchedulePtr stored;
        bool missing = false;
        try {
            stored = co_await ref.readFuture(provider);
        } catch (const DocumentNotFoundError&) {
            missing = true;
        } catch (const state::ComputationClosed&) {
            co_return;
        } catch (...) {
        }
        auto self = weak.lock();
        if (!self || !self->isMounted())
            co_return;
        if (stored) {
            self->loaded(stored);
        } else if (missing) {
            // No document and no default: the changes start a new document from the initial state.
            self->loaded(self->initial_);
        } else {
            self->setSaving(EditorSaving::waiting);
            self->retry_ = TimerScheduler::instance().start(kRetryDelay, [weak, provider] {
                auto again = weak.lock();
                if (!again || !again->isMounted())
                    return;
                again->ref().invalidate(*provider);
                again->load();
            });
        }
    };
    // Started from the event loop, so a read that completes at once does not land inside build.
    std::weak_ptr<ScheduleEditor> weak = weak_from_this();
    state::Ref ref = this->ref();
    auto provider = defaultScheduleProvider(key_.sourceId, key_.scheduleId, key_.defaultSchedule);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [run, weak, ref, provider] { run(weak, ref, provider); }, Qt::QueuedConnection);
}

void ScheduleEditor::loaded(MSchedulePtr stored)
{
    loaded_ = true;
    retry_.reset();
    // Each held change is applied once, in order, to what was read.
    const MSchedulePtr next = replayed(stored, std::exchange(held_, {}));
    setSaving(EditorSaving::saving);
    if (next != stored)
        _update(next);
    else
        setState(stored);
    letGo();
}

void ScheduleEditor::setSaving(EditorSaving saving)
{
    if (saving_ && isMounted())
        saving_->set(saving);
}

void ScheduleEditor::holdOn()
{
    if (!isMounted())
        return;
    auto& holding = *ref().read(holdingEditorsProvider);
    holding[std::make_pair(key_.sourceId, key_.scheduleId)] = weak_from_this();
    if (!keepAlive_.isActive())
        keepAlive_ = state::listen(ref().container(), scheduleEditorProvider(key_), [](auto*, auto&) {});
}

std::vector<ScheduleEditor::Edit> ScheduleEditor::handOver()
{
    retry_.reset();
    letGo();
    return std::exchange(held_, {});
}

void ScheduleEditor::letGo()
{
    if (isMounted()) {
        auto& holding = *ref().read(holdingEditorsProvider);
        const auto path = std::make_pair(key_.sourceId, key_.scheduleId);
        if (auto it = holding.find(path); it != holding.end() && it->second.lock().get() == this)
            holding.erase(it);
    }
    keepAlive_.close();
}

void ScheduleEditor::apply(Edit edit)
{
    MSchedulePtr next = edit(state());  // throws before anything changes
    if (!next)
        return;
    if (!loaded_) {
        held_.push_back(std::move(edit));
        setState(next);
        holdOn();
        return;
    }
    _update(next);
}

void ScheduleEditor::_update(MSchedulePtr next)
{
    setState(next);
    auto write = [](std::shared_ptr<Schedule> schedule, MSchedulePtr record) -> QCoro::Task<void> {
        try {
            co_await schedule->set(std::move(record));
        } catch (...) {
            // Not awaited: the editor keeps the change.
        }
    };
    if (_scheduleNotifier)
        write(_scheduleNotifier, next);
}

void ScheduleEditor::setName(const std::string& name)
{
    apply([name](const MSchedulePtr& s) -> MSchedulePtr {
        if (s->name() == name)
            return nullptr;
        return s->copyWith(name);
    });
}

void ScheduleEditor::add(MTimerProfilePtr timer)
{
    apply([timer](const MSchedulePtr& s) {
        auto timers = s->timers();
        timers.push_back(timer);
        return withTimers(s, std::move(timers));
    });
}

void ScheduleEditor::remove(int index)
{
    apply([index](const MSchedulePtr& s) {
        checkIndex(*s, index);
        auto timers = s->timers();
        timers.erase(timers.begin() + index);
        return withTimers(s, std::move(timers));
    });
}

void ScheduleEditor::reorder(int oldIndex, int newIndex)
{
    apply([oldIndex, newIndex](const MSchedulePtr& s) {
        checkIndex(*s, oldIndex);
        if (newIndex < 0 || newIndex > static_cast<int>(s->timers().size()))
            throw std::out_of_range("no gap at position " + std::to_string(newIndex));
        auto timers = s->timers();
        const int target = oldIndex < newIndex ? newIndex - 1 : newIndex;
        auto moved = timers[static_cast<size_t>(oldIndex)];
        timers.erase(timers.begin() + oldIndex);
        timers.insert(timers.begin() + target, moved);
        return withTimers(s, std::move(timers));
    });
}

void ScheduleEditor::editTimer(int index, std::function<MTimerProfilePtr(const MTimerProfile&)> change)
{
    apply([index, change = std::move(change)](const MSchedulePtr& s) -> MSchedulePtr {
        checkIndex(*s, index);
        MTimerProfilePtr next = change(*s->timers()[static_cast<size_t>(index)]);
        if (!next)
            return nullptr;
        auto timers = s->timers();
        timers[static_cast<size_t>(index)] = std::move(next);
        return withTimers(s, std::move(timers));
    });
}

void ScheduleEditor::setTimerName(int index, const std::string& name)
{
    editTimer(index, [name](const MTimerProfile& timer) {
        return timer.name() == name ? nullptr : timer.copyWith(std::nullopt, name);
    });
}

void ScheduleEditor::setTimerDuration(int index, Duration duration)
{
    editTimer(index, [duration](const MTimerProfile& timer) {
        return timer.duration() == duration ? nullptr : timer.copyWith(duration);
    });
}

void ScheduleEditor::setTimerOptions(int index, TimerOptions options)
{
    editTimer(index, [options](const MTimerProfile& timer) {
        return timer.options() == options ? nullptr : timer.copyWith(std::nullopt, std::nullopt, options);
    });
}

void ScheduleEditor::setPlan(std::optional<Instant> plannedStart, OffsetMode offsetMode)
{
    apply([plannedStart, offsetMode](const MSchedulePtr& s) -> MSchedulePtr {
        if (s->plannedStart() == plannedStart && s->offsetMode() == offsetMode)
            return nullptr;
        return s->withPlan(plannedStart, offsetMode);
    });
}

}  // namespace pacelark
