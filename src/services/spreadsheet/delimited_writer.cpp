/*
 * Joins each row's cell texts with the separator, and has libcsv quote the ones that could not be
 * read back bare.
 */
#include "services/spreadsheet/sheet_writers.h"

#include <csv.h>

namespace pacelark::spreadsheet {
namespace {

bool needsQuotes(const std::string& text, char separator)
{
    // Spaces at either end need quotes because libcsv trims them from unquoted fields. An empty
    // text gets none.
    return text.find_first_of(std::string("\"\r\n") + separator) != std::string::npos || text.starts_with(' ')
        || text.ends_with(' ');
}

void appendField(std::string& out, const std::string& text, char separator)
{
    if (!needsQuotes(text, separator)) {
        out += text;
        return;
    }
    // csv_write doubles the quotes and adds the outer pair; it needs at most twice the size + 2.
    std::string quoted(text.size() * 2 + 2, '\0');
    // Cuts the buffer to the length written: a"b has 3 characters, gets 8 bytes and fills 6.
    quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
    out += quoted;
}

}  // namespace

std::string writeDelimited(const SheetTable& table, char separator)
{
    std::string out;
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += separator;
            appendField(out, row[i].text, separator);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace pacelark::spreadsheet
