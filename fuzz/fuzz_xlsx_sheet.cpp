// A workbook's sheet XML as the workbook reader hands it on, with shared strings and date styles.
#include "fuzz_support.h"

#include "engine/schedule_sheet/schedule_import.h"
#include "services/spreadsheet/xlsx_parts.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view xml = fuzz::asText(data, size);
    spreadsheet::xlsx::SheetContext context;
    context.sharedStrings = {"Title", "Duration", "Keynote"};
    context.dateStyles = {false, true};
    context.date1904 = size % 2 == 1;
    const auto table = spreadsheet::xlsx::readSheetPart(xml, context);
    if (const auto* read = std::get_if<spreadsheet::SheetTable>(&table)) {
        for (const auto& row : read->rows)
            fuzz::require(row.size() <= spreadsheet::kMaxColumns, "columns within their bound");
        schedule_sheet::importTable(*read);
    }
    // The other parts go through the same XML reader.
    spreadsheet::xlsx::readSharedStrings(xml);
    spreadsheet::xlsx::readDateStyles(xml);
    spreadsheet::xlsx::readWorkbookPart(xml);
    spreadsheet::xlsx::readRelationships(xml);
    return 0;
}
