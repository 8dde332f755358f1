#pragma once

#include "utils/clock.h"

#include <optional>

// When a running timer's view next shows something new, so that it wakes only then.
namespace pacelark::timer_refresh {

// Time from a reading with `remaining` left until the remaining-time text (whole seconds
// toward zero, "-" below zero) reads differently. Always positive.
Duration untilTextChanges(Duration remaining);

// Time from a reading `elapsed` after a timer's start (never negative) until the count-up
// text (whole seconds toward zero) reads differently. Always positive.
Duration untilElapsedTextChanges(Duration elapsed);

// Time from a reading with `remaining` left until the ring's fraction (remaining over
// `duration`, both in whole milliseconds) has moved by `step` or more on the ring, where a
// fraction beyond one turn either way shows as one turn; at the end of that movement the ring
// is full again in overtime. Nothing when the ring will not move again (full in overtime), or
// when `step` is not positive (no ring shown).
std::optional<Duration> untilRingMoves(Duration remaining, Duration duration, double step);

}  // namespace pacelark::timer_refresh
