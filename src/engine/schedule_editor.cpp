#include "engine/schedule_editor.h"

#include "services/cloud/cloud_errors.h"

#include <QCoreApplication>

#include <stdexcept>

namespace pacelark {
namespace {

constexpr auto kRetryDelay = std::chrono::seconds(2);

void checkIndex(const MSchedule& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.timers().size()))
        throw std::out_of_range("no timer at position " + std::to_string(index));
}

MSchedulePtr withTimers(const MSchedulePtr& s, std::vector<MTimerProfilePtr> timers)
{
    return std::make_shared<const MSchedule>(s->name(), std::move(timers));
}

}  // namespace

const state::Family<EditorKey, ScheduleEditorProvider> scheduleEditorProvider([](const EditorKey& key) {
    return ScheduleEditorProvider::create("scheduleEditorProvider(" + key.sourceId + "/" + key.scheduleId + ")",
                                          [key] { return std::make_shared<ScheduleEditor>(key); });
});

MSchedulePtr ScheduleEditor::build()
{
    _scheduleNotifier = ref().watchNotifier(defaultScheduleProvider(key_.sourceId, key_.scheduleId, key_.defaultSchedule));
    load();
    if (key_.defaultSchedule)
        return key_.defaultSchedule;
    return std::make_shared<const MSchedule>("", std::vector<MTimerProfilePtr>{});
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
            self->loaded(self->state());
        } else {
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
    MSchedulePtr next = stored;
    for (const auto& edit : std::exchange(held_, {})) {
        try {
            if (auto changed = edit(next))
                next = changed;
        } catch (const std::out_of_range&) {
            // The stored schedule has fewer timers than the change expected: nothing to change.
        }
    }
    if (next != stored)
        _update(next);
    else
        setState(stored);
}

void ScheduleEditor::apply(Edit edit)
{
    MSchedulePtr next = edit(state());  // throws before anything changes
    if (!next)
        return;
    if (!loaded_) {
        held_.push_back(std::move(edit));
        setState(next);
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

void ScheduleEditor::setTimerName(int index, const std::string& name)
{
    apply([index, name](const MSchedulePtr& s) -> MSchedulePtr {
        checkIndex(*s, index);
        const auto& timer = s->timers()[static_cast<size_t>(index)];
        if (timer->name() == name)
            return nullptr;
        auto timers = s->timers();
        timers[static_cast<size_t>(index)] = timer->copyWith(std::nullopt, name);
        return withTimers(s, std::move(timers));
    });
}

void ScheduleEditor::setTimerDuration(int index, Duration duration)
{
    apply([index, duration](const MSchedulePtr& s) -> MSchedulePtr {
        checkIndex(*s, index);
        const auto& timer = s->timers()[static_cast<size_t>(index)];
        if (timer->duration() == duration)
            return nullptr;
        auto timers = s->timers();
        timers[static_cast<size_t>(index)] = timer->copyWith(duration);
        return withTimers(s, std::move(timers));
    });
}

}  // namespace pacelark
