#pragma once

#include <QString>

namespace pacelark {

// The input rule of a duration field: every character but the digits 0-9 is dropped, and the
// digits are laid from the right into "999:99:99" (two for the seconds, two for the minutes,
// up to three for the hours), with ":" only between two digits. Of more than seven digits the
// leftmost are dropped. "130" gives "1:30", "10000" gives "1:00:00".
QString maskDuration(const QString& text);

// Where the cursor goes when `text`, with the cursor at `cursor`, is shown as
// maskDuration(text): after the same digit it followed before, so typing or deleting in the
// middle of a duration goes on where it happened. Counted from the right, as the digits are
// laid; a cursor that followed a separator moves before it.
int maskedCursorPosition(const QString& text, int cursor);

}  // namespace pacelark
