#pragma once

#include <QString>

namespace pacelark {

// What a duration field's text will be stored as, for the field to show while it is typed.
struct DurationReading {
    // The stored duration in the product's duration text ("1:40:39").
    QString stored;
    // A duration of zero: a timer that is done as soon as it starts.
    bool zero = false;
    // The stored text says another time than the typed one reads at a glance (a group of 60 or
    // more carries over: "99:99:99" is stored as 1:40:39, "90" as 01:30). Leading zeros alone
    // ("5:00" for "05:00") are no difference.
    bool differs = false;
};

// Reads a duration field's text as the field commits it: an empty text is zero; an unreadable
// one, which is not committed, reads as nothing (no stored text).
DurationReading readDuration(const QString& text);

}  // namespace pacelark
