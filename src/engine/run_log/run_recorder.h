#pragma once

#include "engine/run_log/run_log_file.h"
#include "engine/run_log/schedule_run_observer.h"

#include <memory>
#include <optional>

namespace pacelark {

// Applies a stored change to the log: starts and resumes, pauses and stops, nudges and resets of
// each timer; the first start after the schedule was all reset begins a new run, and a change
// that leaves every timer reset ends it. Returns whether the log changed.
bool recordChange(RunLog& log, const ScheduleRunChange& change, Instant now);

// Keeps the run log: read at the first change, saved after each change that alters it.
class RunRecorder final : public ScheduleRunObserver {
public:
    explicit RunRecorder(std::shared_ptr<RunLogFile> file) : file_(std::move(file)) {}

    void changed(const ScheduleRunChange& change) noexcept override;

    // The runs recorded, oldest first (read from the file the first time).
    const RunLog& log();
    // Whether the last save failed (the runs are then kept in memory and saved with the next).
    bool saveFailed() const { return saveFailed_; }
    std::size_t maxBytes() const { return file_->maxBytes(); }

private:
    void ensureLoaded() noexcept;

    std::shared_ptr<RunLogFile> file_;
    std::optional<RunLog> log_;
    bool saveFailed_ = false;
};

// The app's run recorder, over the run log in the app's data folder; it is also the runner's
// observer (scheduleRunObserverProvider).
extern const std::shared_ptr<const state::Provider<std::shared_ptr<RunRecorder>>> runRecorderProvider;

}  // namespace pacelark
