#pragma once

#include "utils/clock.h"

#include <QString>

namespace pacelark {

// Where the show stands, said in a word: behind, ahead, or on time within the tolerance.
enum class PlanStanding { ahead = -1, onTime = 0, behind = 1 };

struct OffsetWords {
    QString text;  // "3:20 behind", "1:05 ahead", "On time"
    PlanStanding standing;
};

// `offset` positive when behind; whole seconds, toward zero.
OffsetWords offsetWords(Duration offset, Duration tolerance);

// "M:SS", or "H:MM:SS" from an hour on, of a duration's size in whole seconds.
QString spanText(Duration span);

// The instant on the local clock: "09:00" on the minute, else "12:04:30".
QString clockText(Instant instant);

}  // namespace pacelark
