// A whole file opened as a schedule: zip archive, workbook parts, or text.
#include "fuzz_support.h"

#include "engine/schedule_sheet/schedule_files.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto preview = schedule_sheet::importBytes(fuzz::asText(data, size));
    fuzz::require(!preview.failure || preview.lines.empty(), "a failure gives no lines");
    return 0;
}
