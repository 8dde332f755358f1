#pragma once

#include "services/spreadsheet/sheet_table.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark::spreadsheet::xlsx {

// The XML parts of a workbook, read with QXmlStreamReader. Each reader returns nothing for a
// part it cannot read; none of them evaluates anything (a formula cell gives its cached value).

struct SheetEntry {
    std::string name;
    std::string relationId;
};

struct WorkbookPart {
    std::vector<SheetEntry> sheets;
    bool date1904 = false;  // serials count from 1904-01-01 instead of 1899-12-30
};

std::optional<WorkbookPart> readWorkbookPart(std::string_view xml);
// Relationship id → target, as written (relative to xl/ or absolute from the archive's root).
std::optional<std::map<std::string, std::string>> readRelationships(std::string_view xml);
std::optional<std::vector<std::string>> readSharedStrings(std::string_view xml);
// For each cell format (the `s` attribute of a cell), whether it shows a date, time or duration.
std::optional<std::vector<bool>> readDateStyles(std::string_view xml);

// What a sheet's cells refer to.
struct SheetContext {
    std::vector<std::string> sharedStrings;
    std::vector<bool> dateStyles;
    bool date1904 = false;
};

// The cells of one worksheet part, within the row and column bounds.
SheetResult readSheetPart(std::string_view xml, const SheetContext& context);

// Whether a number format code shows a date or a time ("[h]:mm:ss", "d/m/yyyy"; not "0.00").
bool isDateFormatCode(std::string_view code);

}  // namespace pacelark::spreadsheet::xlsx
