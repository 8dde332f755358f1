// Instant text from documents and stored state.
#include "fuzz_support.h"

#include "models/instant_text.h"

#include <cstdlib>

using namespace pacelark;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A zone with clock changes, so that the local time reading meets gaps and repeats.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::decodeOrReject([&] {
        const Instant instant = parseInstant(fuzz::asText(data, size));
        // Our own text must read back to an instant that shows the same text; only a time in a
        // repeated hour may name another instant.
        const std::string text = formatInstant(instant);
        fuzz::require(formatInstant(parseInstant(text)) == text, "written text is a fixed point");
    });
    return 0;
}
