#pragma once

#include "utils/clock.h"

#include <string>
#include <string_view>

namespace pacelark {

// The duration text of the product: "[-][H:]MM:SS", written and read back.
class DurationFormatter {
public:
    // Whole seconds toward zero; hours only when there is at least one, with as many digits as
    // needed; a negative duration gets one leading "-".
    static std::string formatHHMMSS(Duration duration);

    // Reads "S", "M:S" or "H:M:S" (fields after the third ignored), each field an integer
    // with its own optional sign and no range limit. A single field that is not an integer
    // reads as zero. Throws FormatError for an unreadable field of two or more, or a total
    // that does not fit a Duration.
    static Duration fromHHMMSS(std::string_view text);
};

}  // namespace pacelark
