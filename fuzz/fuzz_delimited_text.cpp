// Comma-, semicolon- or tab-separated text from a file or a paste, read into a schedule preview.
#include "fuzz_support.h"

#include "engine/schedule_sheet/schedule_import.h"
#include "services/spreadsheet/delimited_reader.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto table = spreadsheet::readDelimited(fuzz::asText(data, size));
    if (const auto* read = std::get_if<spreadsheet::SheetTable>(&table)) {
        fuzz::require(read->rows.size() <= spreadsheet::kMaxRows, "rows within their bound");
        const auto preview = schedule_sheet::importTable(*read);
        for (const auto& line : preview.lines)
            fuzz::require((line.timer != nullptr) != line.problem.has_value(), "a timer or a reason");
    }
    return 0;
}
