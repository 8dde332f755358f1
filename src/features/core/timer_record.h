#pragma once

#include "models/controller_model.h"

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// An MTimerController record as QML sees it: an opaque value that view models hand to a
// TimerDisplay. Two values are equal when they hold the same record (identity).
class TimerRecord {
    Q_GADGET
    QML_VALUE_TYPE(timerRecord)
    Q_PROPERTY(bool present READ isPresent)
    Q_PROPERTY(bool running READ isRunning)
public:
    TimerRecord() = default;
    TimerRecord(MTimerControllerPtr record) : record_(std::move(record)) {}  // NOLINT: implicit by design

    const MTimerControllerPtr& record() const { return record_; }
    bool isPresent() const { return record_ != nullptr; }
    bool isRunning() const { return record_ && record_->isRunning(); }

    friend bool operator==(const TimerRecord& a, const TimerRecord& b) { return a.record_ == b.record_; }
    friend bool operator!=(const TimerRecord& a, const TimerRecord& b) { return !(a == b); }

private:
    MTimerControllerPtr record_;
};

}  // namespace pacelark

Q_DECLARE_METATYPE(pacelark::TimerRecord)
