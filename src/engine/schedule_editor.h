#pragma once

#include "models/schedule_model.h"
#include "services/providers/schedule_service.h"
#include "state/state.h"
#include "utils/one_shot_timer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pacelark {

// Which schedule an editor edits; the default schedule is compared by identity, so each
// navigation that hands over a new default gets an editor of its own.
struct EditorKey {
    std::string sourceId;
    std::string scheduleId;
    MSchedulePtr defaultSchedule;
    bool operator==(const EditorKey&) const = default;
};

// Whether an editor's changes reach the stored schedule.
enum class EditorSaving {
    // The stored schedule is being read for the first time.
    loading,
    // Read: every change is written at once.
    saving,
    // The read failed and is being tried again; changes are held until it succeeds.
    waiting,
};

// Whether the editor of the key saves its changes yet; set by the editor.
class EditorSavingState : public state::Notifier<EditorSaving> {
public:
    EditorSaving build() override { return EditorSaving::loading; }
    void set(EditorSaving saving) { setState(saving); }
};

// Edits one schedule; every change is written at once, as the whole schedule.
//
// Until the stored schedule has been read once, changes are shown but held back; when the
// read arrives they are applied once, to the stored schedule, and written, so the initial
// state never replaces a stored schedule. A read that fails for another reason than a missing
// document is tried again until it succeeds. Held changes outlive the page: the editor stays
// alive while it holds any, and a new editor of the same schedule takes them over.
class ScheduleEditor : public state::Notifier<MSchedulePtr>, public std::enable_shared_from_this<ScheduleEditor> {
public:
    explicit ScheduleEditor(EditorKey key) : key_(std::move(key)) {}
    MSchedulePtr build() override;

    void setName(const std::string& name);
    void add(MTimerProfilePtr timer);
    void remove(int index);
    void reorder(int oldIndex, int newIndex);
    void setTimerName(int index, const std::string& name);
    void setTimerDuration(int index, Duration duration);
    void setTimerOptions(int index, TimerOptions options);
    // The schedule's plan: its planned start (none: no plan) and what its offset counts against.
    void setPlan(std::optional<Instant> plannedStart, OffsetMode offsetMode);

    bool hasLoaded() const { return loaded_; }

    // A change as a function of the schedule: nothing when it changes nothing. Throws
    // std::out_of_range for a position outside the timers.
    using Edit = std::function<MSchedulePtr(const MSchedulePtr&)>;

private:
    void apply(Edit edit);
    // An edit of the timer at `index`: `change` gives its new entry, or null when it changes
    // nothing.
    void editTimer(int index, std::function<MTimerProfilePtr(const MTimerProfile&)> change);
    void _update(MSchedulePtr next);
    void load();
    void loaded(MSchedulePtr stored);
    void setSaving(EditorSaving saving);
    // Keeps this editor, and so its held changes, alive after the page has gone.
    void holdOn();
    // Gives the held changes to a newer editor of the same schedule and lets this one go.
    std::vector<Edit> handOver();
    void letGo();

    EditorKey key_;
    MSchedulePtr initial_;
    std::shared_ptr<Schedule> _scheduleNotifier;
    std::shared_ptr<EditorSavingState> saving_;
    bool loaded_ = false;
    std::vector<Edit> held_;
    std::unique_ptr<OneShotTimer> retry_;
    state::Subscription keepAlive_;
};

using ScheduleEditorProvider = state::NotifierProvider<ScheduleEditor>;
extern const state::Family<EditorKey, ScheduleEditorProvider> scheduleEditorProvider;

using EditorSavingProvider = state::NotifierProvider<EditorSavingState>;
extern const state::Family<EditorKey, EditorSavingProvider> editorSavingProvider;

}  // namespace pacelark
