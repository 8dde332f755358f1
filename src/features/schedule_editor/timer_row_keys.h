#pragma once

#include "models/schedule_model.h"

#include <QString>

#include <vector>

namespace pacelark {

// The keys of the editor's timer rows, which keep each row's fields with its timer. A timer
// read from the schedule document is keyed by its entry id. A timer added on the page has no
// entry id, so the page gives it an identity of its own: those timers are kept in a list in
// their schedule order, and every add, remove and move made through the page is applied to
// that list too. So a row's fields follow its timer through removals and moves, and a key is
// never given to another timer.
class TimerRowKeys {
public:
    // The key of each timer of `schedule`, in order. A change that did not come through the
    // page (the editor's first load) only lengthens or shortens the list of own identities.
    std::vector<QString> keysFor(const MSchedule& schedule);
    // Where the timer with `key` stands in `schedule`; -1 when it is no longer there.
    int positionOf(const MSchedule& schedule, const QString& key) const;

    // Record a change that the editor has just made to `before`.
    void added();
    void removed(const MSchedule& before, int index);
    void moved(const MSchedule& before, int oldIndex, int gap);

private:
    QString fresh();
    std::vector<QString> unkeyed_;
    int next_ = 0;
};

}  // namespace pacelark
