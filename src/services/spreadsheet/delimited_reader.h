#pragma once

#include "services/spreadsheet/sheet_table.h"

#include <optional>
#include <string_view>

namespace pacelark::spreadsheet {

// Reads comma-, semicolon- or tab-separated text (as a file, or pasted from a spreadsheet):
// quoted fields with separators, quotes and line breaks inside, a UTF-8 byte-order mark, CRLF
// or LF line ends. Without `separator` it is found from the first lines: tabs (what a
// spreadsheet copies), else semicolons where there are at least as many as commas, else commas.
SheetResult readDelimited(std::string_view bytes, std::optional<char> separator = std::nullopt);

// The separator readDelimited would use for `bytes`.
char sniffSeparator(std::string_view bytes);

}  // namespace pacelark::spreadsheet
