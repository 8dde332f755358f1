#pragma once

#include <QString>

namespace pacelark {

// The input rule of a duration field: every character but the digits 0-9 is dropped, and the
// digits are laid from the right into "999:99:99" (two for the seconds, two for the minutes,
// up to three for the hours), with ":" only between two digits. Of more than seven digits the
// leftmost are dropped. "130" gives "1:30", "10000" gives "1:00:00".
QString maskDuration(const QString& text);

}  // namespace pacelark
