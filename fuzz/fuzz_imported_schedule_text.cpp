// A stored imported-schedule reference: JSON text from the preferences.
#include "fuzz_support.h"

#include "models/imported_schedule.h"
#include "models/json_text.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::decodeOrReject([&] {
        const ImportedSchedule schedule = ImportedSchedule::fromMap(parseMapText(fuzz::asText(data, size)));
        const ImportedSchedule back =
            ImportedSchedule::fromMap(parseMapText(toJsonText(ImportedSchedule::toMap(schedule))));
        fuzz::require(back == schedule && back.name() == schedule.name(), "round trip keeps every member");
    });
    return 0;
}
