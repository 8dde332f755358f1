// Controller documents: JSON text read as the timer record, then the timing rules on it.
#include "fuzz_support.h"

#include "models/controller_model.h"
#include "models/json_text.h"

#include <cstdlib>

using namespace pacelark;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::decodeOrReject([&] {
        const MTimerControllerPtr timer = MTimerController::fromMap(parseMapText(fuzz::asText(data, size)));
        // The rules must hold up on any record another device could write.
        (void)timer->timingState();
        (void)timer->timeUntilNextChange();
        (void)timer->paused()->playing()->remaining();
        (void)timer->nudged(std::chrono::minutes(1))->remaining();
        (void)timer->nudged(-std::chrono::minutes(1))->remaining();
        // What we write we read back: instants through local text may only move within a
        // repeated hour, durations lose nothing.
        const MTimerControllerPtr back = MTimerController::fromMap(timer->toMap());
        fuzz::require(back->duration() == timer->duration(), "duration survives");
        fuzz::require(back->remainingDuration() == timer->remainingDuration(), "remaining duration survives");
        fuzz::require(back->toMap() == timer->toMap(), "map form is a fixed point");
    });
    return 0;
}
