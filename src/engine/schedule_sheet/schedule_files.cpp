/*
 * Reads a schedule from the bytes of a file and writes one as CSV, workbook or JSON. importBytes
 * picks the reader by content, not by file name: sheets go through importTable and JSON through
 * fromJson, and errors come back in the preview's failure. CSV and workbook share exportTable and
 * differ only in how spans are stored.
 */
#include "engine/schedule_sheet/schedule_files.h"

#include "models/json_text.h"
#include "services/spreadsheet/delimited_reader.h"
#include "services/spreadsheet/xlsx_reader.h"
#include "utils/json_depth.h"

#include <cstdio>
#include <stdexcept>

namespace pacelark::schedule_sheet {
namespace {

using spreadsheet::Cell;
using spreadsheet::SheetFailure;

ImportPreview failed(SheetFailure failure)
{
    ImportPreview preview;
    preview.failure = ImportFailure{ImportFailure::Kind::unreadableSheet, std::move(failure)};
    return preview;
}

ImportPreview fromJson(std::string_view bytes)
{
    ImportPreview preview;
    try {
        // Nesting is measured before parsing, so an overly deep text never reaches the parser. The
        // exception ends in the catch below and is reported like any other text that is not a
        // schedule.
        if (nestsDeeperThan(bytes))
            throw std::invalid_argument("too deep");
        preview.document = MSchedule::fromMap(parseMapText(bytes));
    } catch (const std::exception&) {
        preview.failure = ImportFailure{ImportFailure::Kind::notASchedule};
    }
    return preview;
}

std::string clockText(Duration span)
{
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

Cell spanCell(std::optional<Duration> span, bool forWorkbook)
{
    // An unset span gives a blank cell, which stays distinct from a span of zero, written as
    // 0:00:00.
    if (!span)
        return {};
    if (!forWorkbook)
        return Cell::ofText(clockText(*span));
    const double seconds = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(*span).count());
    // The number is a fraction of a day, as workbooks store times: 300 s / 86400 is about 0.00347.
    return {Cell::Kind::dateTime, clockText(*span), seconds / 86400};
}

}  // namespace

ImportPreview importBytes(std::string_view bytes, const ImportOptions& options)
{
    // The size is checked before any reader touches the bytes.
    if (bytes.size() > spreadsheet::kMaxFileBytes)
        return failed({SheetFailure::Kind::tooLarge, 0, 0, spreadsheet::kMaxFileBytes});
    spreadsheet::SheetResult table;
    if (spreadsheet::looksLikeZip(bytes)) {
        table = spreadsheet::readWorkbook(bytes, options.sheet);
    } else {
        const auto start = bytes.find_first_not_of(" \t\r\n");
        // A first character of { after blanks means JSON. An empty or blank file has no such
        // character and goes to the delimited reader.
        if (start != std::string_view::npos && bytes[start] == '{')
            return fromJson(bytes);
        table = spreadsheet::readDelimited(bytes);
    }
    if (auto* failure = std::get_if<SheetFailure>(&table))
        return failed(std::move(*failure));
    return importTable(std::get<spreadsheet::SheetTable>(table), options.names);
}

spreadsheet::SheetTable exportTable(const MSchedule& schedule, bool forWorkbook)
{
    spreadsheet::SheetTable table;
    auto& header = table.rows.emplace_back();
    for (const auto text : kExportHeaders)
        header.push_back(Cell::ofText(std::string(text)));
    for (const auto& timer : schedule.timers()) {
        const TimerOptions& options = timer->options();
        auto& row = table.rows.emplace_back();
        // The cells must follow the order of kExportHeaders; a column added here needs its header
        // there. A timer without a name gets an empty text, so the columns stay aligned.
        row.push_back(Cell::ofText(timer->name().value_or("")));
        row.push_back(spanCell(timer->duration(), forWorkbook));
        row.push_back(spanCell(options.thresholds.warning, forWorkbook));
        row.push_back(spanCell(options.thresholds.final, forWorkbook));
        row.push_back(options.hardOut ? Cell::ofText(options.hardOut->text()) : Cell{});
        row.push_back(Cell::ofText(std::string(atZeroText(options.atZero))));
    }
    return table;
}

std::string exportCsv(const MSchedule& schedule)
{
    return spreadsheet::writeDelimited(exportTable(schedule, false));
}

spreadsheet::WriteFailure exportWorkbook(const std::string& path, const MSchedule& schedule)
{
    // Excel allows 31 characters in a sheet name, and none of []:*?/\ .
    std::string sheet;
    // Forbidden characters are dropped, not replaced: "Q1/Q2" becomes "Q1Q2".
    for (const char c : schedule.name())
        if (std::string_view("[]:*?/\\").find(c) == std::string_view::npos)
            sheet += c;
    // A name still too long is given up, not cut, because size() counts bytes and a cut could
    // split a multi-byte character.
    if (sheet.size() > 31)
        sheet.clear();
    return spreadsheet::writeWorkbook(path, exportTable(schedule, true), sheet);
}

std::string exportJson(const MSchedule& schedule)
{
    // Writes the map form that fromJson reads back through MSchedule::fromMap.
    return toJsonText(schedule.toMap());
}

}  // namespace pacelark::schedule_sheet
