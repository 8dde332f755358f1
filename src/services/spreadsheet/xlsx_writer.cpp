/*
 * Writes a table as a one-sheet workbook with libxlsxwriter, into a temporary file that replaces
 * the target only when each step has succeeded.
 */
#include "services/spreadsheet/sheet_writers.h"

#include <xlsxwriter.h>

#include <cstdio>

namespace pacelark::spreadsheet {

WriteFailure writeWorkbook(const std::string& path, const SheetTable& table, const std::string& sheetName)
{
    // Written beside the target and renamed over it, so a failed write leaves the old file.
    const std::string partial = path + ".part";
    lxw_workbook* workbook = workbook_new(partial.c_str());
    if (!workbook)
        return WriteFailure::cannotCreate;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.empty() ? nullptr : sheetName.c_str());
    if (!sheet)
        sheet = workbook_add_worksheet(workbook, nullptr);  // a name Excel refuses: the default one
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    // The one format for dateTime cells: a serial of 1.5 shows as 36:00:00.
    lxw_format* span = workbook_add_format(workbook);
    format_set_num_format(span, "[h]:mm:ss");

    // After a failed cell the row is still finished, but `written` stays false and no further row
    // starts.
    bool written = sheet != nullptr;
    for (std::size_t r = 0; written && r < table.rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
            const Cell& cell = table.rows[r][c];
            const auto column = static_cast<lxw_col_t>(c);
            lxw_error error = LXW_NO_ERROR;
            switch (cell.kind) {
            case Cell::Kind::empty:
                break;
            case Cell::Kind::text:
                // Text in the first row is treated as a heading and set in bold; numbers there are
                // not.
                error = worksheet_write_string(sheet, row, column, cell.text.c_str(), r == 0 ? header : nullptr);
                break;
            case Cell::Kind::number:
                error = worksheet_write_number(sheet, row, column, cell.number, nullptr);
                break;
            case Cell::Kind::dateTime:
                error = worksheet_write_number(sheet, row, column, cell.number, span);
                break;
            }
            written = written && error == LXW_NO_ERROR;
        }
    }
    // Closing writes the file and frees the workbook, so it runs even after a failed cell and must
    // come before the rename.
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    // Short-circuiting keeps rename() from running after a failure; the partial file is then
    // removed.
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return WriteFailure::cannotWrite;
    }
    return WriteFailure::none;
}

}  // namespace pacelark::spreadsheet
