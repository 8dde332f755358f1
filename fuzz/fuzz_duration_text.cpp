// Duration text typed by the user in the schedule editor.
#include "fuzz_support.h"

#include "utils/duration_formatter.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::decodeOrReject([&] {
        const Duration duration = DurationFormatter::fromHHMMSS(fuzz::asText(data, size));
        const std::string text = DurationFormatter::formatHHMMSS(duration);
        // Whole seconds, so a non-negative value reads back exactly.
        if (duration >= Duration::zero())
            fuzz::require(DurationFormatter::fromHHMMSS(text) == duration, "text reads back");
    });
    return 0;
}
