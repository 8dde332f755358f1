// Schedule documents: JSON text read as a schedule with its timer entries.
#include "fuzz_support.h"

#include "models/json_text.h"
#include "models/schedule_model.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::decodeOrReject([&] {
        const MSchedulePtr schedule = MSchedule::fromMap(parseMapText(fuzz::asText(data, size)));
        const MSchedulePtr back = MSchedule::fromMap(schedule->toMap());
        fuzz::require(back->toMap() == schedule->toMap(), "map form survives a round trip");
        fuzz::require(back->timers().size() == schedule->timers().size(), "entry count survives");
    });
    return 0;
}
