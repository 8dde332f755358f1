#pragma once

#include <ostream>
#include <string_view>

namespace pacelark {

// Phase of a timer: more than a fifth left, a fifth or less left, or run out.
enum class Timing { under, close, over };

// "Timing.under", "Timing.close" or "Timing.over".
constexpr std::string_view toString(Timing timing)
{
    switch (timing) {
    case Timing::under:
        return "Timing.under";
    case Timing::close:
        return "Timing.close";
    case Timing::over:
        return "Timing.over";
    }
    return "Timing.unknown";
}

inline std::ostream& operator<<(std::ostream& out, Timing timing)
{
    return out << toString(timing);
}

}  // namespace pacelark
