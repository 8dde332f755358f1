#pragma once

#include "engine/schedule_sheet/schedule_import.h"
#include "services/spreadsheet/sheet_writers.h"

#include <optional>
#include <string>
#include <string_view>

namespace pacelark::schedule_sheet {

// How a schedule's bytes are read: a zip is a workbook, text that begins with "{" a schedule
// document, any other text comma-, semicolon- or tab-separated (what a paste gives).
struct ImportOptions {
    std::optional<std::string> sheet;  // a workbook's sheet by name; the first without
    HeaderNames names;
};

ImportPreview importBytes(std::string_view bytes, const ImportOptions& options = {});

// The header texts an export writes (file content, read back by HeaderNames: not translated).
inline constexpr std::string_view kExportHeaders[] = {"Title", "Duration", "Warning", "Final", "Hard out", "At zero"};

// The schedule as a table under kExportHeaders: spans as h:mm:ss text, or for a workbook as
// times shown as [h]:mm:ss. Spans are whole seconds.
spreadsheet::SheetTable exportTable(const MSchedule& schedule, bool forWorkbook);
std::string exportCsv(const MSchedule& schedule);
spreadsheet::WriteFailure exportWorkbook(const std::string& path, const MSchedule& schedule);
// The schedule document's own form, every member kept.
std::string exportJson(const MSchedule& schedule);

}  // namespace pacelark::schedule_sheet
