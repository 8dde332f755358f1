// Durations and times of day as typed into a programme's cells.
#include "fuzz_support.h"

#include "models/typed_time.h"

#include <string>

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    const auto duration = readTypedDuration(text);
    if (const auto* d = std::get_if<Duration>(&duration)) {
        fuzz::require(*d >= Duration::zero() && *d <= kMaxTypedDuration, "within bounds");
        // What an export writes (h:mm:ss) reads back the same.
        const long long s = std::chrono::duration_cast<std::chrono::seconds>(*d).count();
        // 3725 s gives 1:02:05: minutes and seconds are padded to two digits, hours are neither
        // padded nor wrapped at 24.
        const std::string clock = std::to_string(s / 3600) + ":" + (s / 60 % 60 < 10 ? "0" : "")
            + std::to_string(s / 60 % 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
        // Compares whole variants, so a refusal of the written text fails too, as would a fraction
        // of a second, which the cast above drops.
        fuzz::require(readTypedDuration(clock) == duration, "h:mm:ss reads back");
    }
    const auto time = readTypedTimeOfDay(text);
    // The upper bound is exclusive, unlike that of a duration: 24:00 as a result would fail.
    if (const auto* t = std::get_if<Duration>(&time))
        fuzz::require(*t >= Duration::zero() && *t < std::chrono::hours(24), "a time within the day");
    return 0;
}
