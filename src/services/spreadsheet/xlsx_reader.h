#pragma once

#include "services/spreadsheet/sheet_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pacelark::spreadsheet {

// Reads one sheet of an Excel workbook (.xlsx): the first one, or the one named `sheet`. Shared
// and inline strings, numbers, and numbers shown as dates or times (the 1904 flag honoured); a
// formula cell gives the value the workbook cached, never evaluated. The archive may not unpack
// to more than kMaxUnpackedBytes, whatever its headers claim.
SheetResult readWorkbook(std::string_view bytes, const std::optional<std::string>& sheet = std::nullopt);

// The names of the workbook's sheets, in order (for picking one).
std::variant<std::vector<std::string>, SheetFailure> workbookSheetNames(std::string_view bytes);

// Whether `bytes` begin as a zip archive does.
bool looksLikeZip(std::string_view bytes);

}  // namespace pacelark::spreadsheet
