// The stored running state of a schedule: JSON text from the preferences.
#include "fuzz_support.h"

#include "models/json_text.h"
#include "models/schedule_state.h"

#include <cstdlib>

using namespace pacelark;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "UTC0", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::decodeOrReject([&] {
        const ScheduleState state = ScheduleState::fromMap(parseMapText(fuzz::asText(data, size)));
        (void)state.activeTimer();
        (void)state.toString();
        const ScheduleState back = ScheduleState::fromMap(parseMapText(toJsonText(ScheduleState::toMap(state))));
        fuzz::require(back == state, "equal after a round trip");
        fuzz::require(back.hash() == state.hash(), "same hash after a round trip");
        fuzz::require(back.asMap() == state.asMap(), "map form survives a round trip");
    });
    return 0;
}
