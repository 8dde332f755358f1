#pragma once

#include "services/spreadsheet/sheet_table.h"

#include <string>

namespace pacelark::spreadsheet {

// Comma-separated text with CRLF line ends (as spreadsheets write it); fields with a comma, a
// quote or a line break are quoted. Numbers and times are written as their text.
std::string writeDelimited(const SheetTable& table, char separator = ',');

// Why a workbook could not be written.
enum class WriteFailure { none, cannotCreate, cannotWrite };

// Writes `table` as the one sheet `sheetName` of a workbook at `path` (replacing a file there
// only once the new one is whole). Text cells as text, numbers as numbers, dateTime cells as
// times Excel shows as [h]:mm:ss (a span of 25 hours shows as 25:00:00). The first row is bold.
WriteFailure writeWorkbook(const std::string& path, const SheetTable& table, const std::string& sheetName);

}  // namespace pacelark::spreadsheet
