#pragma once

#include "models/controller_model.h"
#include "models/timing.h"

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pacelark {

// An MTimerController record as QML sees it: an opaque value that view models hand to a
// TimerDisplay. It may carry the phase its surroundings show (a page's warning or overtime
// theme): a view model that gives one promises a new value at each phase change, and the
// display shows no time past the phase until that value arrives, so the new second and the
// new theme reach the screen in the same frame. Two values are equal when they hold the same
// record (identity) and phase.
class TimerRecord {
    Q_GADGET
    QML_VALUE_TYPE(timerRecord)
    Q_PROPERTY(bool present READ isPresent)
    Q_PROPERTY(bool running READ isRunning)
    Q_PROPERTY(bool paused READ isPaused)
public:
    TimerRecord() = default;
    TimerRecord(MTimerControllerPtr record) : record_(std::move(record)) {}  // NOLINT: implicit by design
    TimerRecord(MTimerControllerPtr record, Timing shownPhase) : record_(std::move(record)), phase_(shownPhase) {}

    // How the face counts the record: down (the default), or up from the start, the time since
    // its start being the record's duration less its time left.
    enum class Counting { down, up };
    TimerRecord withCounting(Counting counting) const
    {
        TimerRecord copy = *this;
        copy.counting_ = counting;
        return copy;
    }
    Counting counting() const { return counting_; }

    const MTimerControllerPtr& record() const { return record_; }
    const std::optional<Timing>& shownPhase() const { return phase_; }
    bool isPresent() const { return record_ != nullptr; }
    bool isRunning() const { return record_ && record_->isRunning(); }
    bool isPaused() const { return record_ && record_->isPaused(); }

    friend bool operator==(const TimerRecord& a, const TimerRecord& b)
    {
        return a.record_ == b.record_ && a.phase_ == b.phase_ && a.counting_ == b.counting_;
    }
    friend bool operator!=(const TimerRecord& a, const TimerRecord& b) { return !(a == b); }

private:
    MTimerControllerPtr record_;
    std::optional<Timing> phase_;
    Counting counting_ = Counting::down;
};

}  // namespace pacelark

Q_DECLARE_METATYPE(pacelark::TimerRecord)
