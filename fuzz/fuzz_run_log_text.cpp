// The run log file as read at start-up, damaged or not.
#include "fuzz_support.h"

#include "engine/run_log/run_log.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const RunLogText read = readRunLogText(fuzz::asText(data, size));
    const RunLogText again = readRunLogText(writeRunLogText(read.log, SIZE_MAX));
    // Damage in the input itself is accepted; only the text written from it must have none.
    fuzz::require(again.damagedLines == 0, "what is written reads back whole");
    fuzz::require(again.log == read.log, "what is written reads back the same");
    // The result is dropped: an exception from any run read would escape and count as a crash.
    for (const auto& run : read.log.runs)
        run.overUnder(Instant{});
    return 0;
}
