#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pacelark::testing {

// A zip archive in memory holding `parts` (name, content), deflated.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& parts);

// The parts of a minimal workbook whose first sheet is `sheetXml` (the <sheetData> content),
// with `sharedStrings` (the <si> elements) and the cell formats of `cellFormats` (<xf> elements).
std::vector<std::pair<std::string, std::string>> workbookParts(const std::string& sheetData,
                                                               const std::string& sharedStrings = "",
                                                               const std::string& cellFormats = "<xf numFmtId=\"0\"/>",
                                                               bool date1904 = false);

}  // namespace pacelark::testing
