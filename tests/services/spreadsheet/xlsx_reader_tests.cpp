/*
 * Runs readWorkbook on workbooks from three sources: files made by libxlsxwriter, zips assembled
 * in memory from handwritten XML, and files made by writeWorkbook. The library and the writer work
 * on paths while the reader takes bytes, so those tests write to a temporary directory and load
 * the finished file with fileBytes. Handwritten parts cover XML details and damage that a normal
 * writer would not produce. Successful reads are unwrapped by table(), and expected failures are
 * taken from the variant directly.
 */
#include "services/spreadsheet/sheet_writers.h"
#include "services/spreadsheet/xlsx_reader.h"

#include "support/temp_dirs.h"
#include "support/zip_maker.h"

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pacelark::spreadsheet {
namespace {

using testing::makeZip;
using testing::workbookParts;

// Binary mode stops line-end translation from corrupting the zip on Windows. A file that can't be
// opened gives an empty string, not an error.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string tempPath(const char* name)
{
    return (testing::freshTempDir() + "/" + name).toStdString();
}

// ADD_FAILURE marks the test as failed but lets it run on with an empty table. Callers therefore
// assert the row count, or use at(), before indexing rows.
SheetTable table(const SheetResult& result)
{
    if (const auto* failure = std::get_if<SheetFailure>(&result))
        ADD_FAILURE() << "failed: kind " << static_cast<int>(failure->kind);
    return std::holds_alternative<SheetTable>(result) ? std::get<SheetTable>(result) : SheetTable{};
}

TEST(XlsxReader, ReadsASheetMadeByLibxlsxwriter)
{
    const std::string path = tempPath("made.xlsx");
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* first = workbook_add_worksheet(workbook, "First");
    lxw_worksheet* second = workbook_add_worksheet(workbook, "Programme");
    lxw_format* span = workbook_add_format(workbook);
    // Spreadsheets store times as fractions of a day, so 1:30:00 is 1.5 / 24 = 0.0625, an ordinary
    // number. The cell's number format is what lets the reader report dateTime for it and number
    // for the unformatted 45.
    format_set_num_format(span, "[h]:mm:ss");
    lxw_format* clock = workbook_add_format(workbook);
    format_set_num_format(clock, "h:mm AM/PM");
    worksheet_write_string(first, 0, 0, "not this one", nullptr);
    worksheet_write_string(second, 0, 0, "Title", nullptr);
    worksheet_write_string(second, 0, 1, "Duration", nullptr);
    worksheet_write_string(second, 1, 0, "Keynote", nullptr);
    worksheet_write_number(second, 1, 1, 1.5 / 24, span);        // 1:30:00
    worksheet_write_number(second, 1, 2, 9.5 / 24, clock);       // 9:30 AM
    worksheet_write_number(second, 1, 3, 45, nullptr);           // a plain number
    worksheet_write_formula_num(second, 2, 1, "=B2*2", span, 3.0 / 24);  // cached value only
    // libxlsxwriter writes the file on close and frees the workbook with its sheets and formats,
    // so the bytes must be read after this and the pointers not used again.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    const std::string bytes = fileBytes(path);

    const auto names = workbookSheetNames(bytes);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(names));
    EXPECT_EQ(std::get<0>(names), (std::vector<std::string>{"First", "Programme"}));
    // With no sheet name given, the first sheet is read.
    EXPECT_EQ(table(readWorkbook(bytes)).rows.at(0).at(0).text, "not this one");

    const SheetTable sheet = table(readWorkbook(bytes, "Programme"));
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0][0], Cell::ofText("Title"));
    EXPECT_EQ(sheet.rows[1][1].kind, Cell::Kind::dateTime);
    EXPECT_DOUBLE_EQ(sheet.rows[1][1].number, 1.5 / 24);
    EXPECT_EQ(sheet.rows[1][2].kind, Cell::Kind::dateTime);
    EXPECT_EQ(sheet.rows[1][3].kind, Cell::Kind::number);
    EXPECT_DOUBLE_EQ(sheet.rows[1][3].number, 45);
    // A3 was never written, but an empty cell must hold its place so that B3 stays at index 1.
    EXPECT_EQ(sheet.rows[2][0].kind, Cell::Kind::empty);
    EXPECT_DOUBLE_EQ(sheet.rows[2][1].number, 3.0 / 24);

    const auto missing = readWorkbook(bytes, "Nope");
    EXPECT_EQ(std::get<SheetFailure>(missing), (SheetFailure{SheetFailure::Kind::sheetNotFound, 0, 0, 0, "Nope"}));
}

TEST(XlsxReader, ReadsHandWrittenParts)
{
    // Shared strings with runs, an inline string, a formula's text, a 1904-based date.
    const std::string sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>in</t><t>line</t></is></c></row>"
                              "<row r=\"3\"><c r=\"B3\" t=\"str\"><f>A1&amp;\"!\"</f><v>Intro!</v></c>"
                              "<c r=\"C3\" s=\"1\"><v>0.5</v></c><c r=\"D3\" s=\"1\"/></row>";
    // The text is split over two runs that must be joined to "Intro". The rPh element is a
    // phonetic hint, so its "x" must stay out of the result.
    const std::string strings = "<si><r><t>Int</t></r><r><t>ro</t></r><rPh><t>x</t></rPh></si>";
    // The s attribute is a zero-based index into the xf list, so s="1" picks the entry with
    // numFmtId 164, and that style makes C3 a dateTime.
    const auto bytes = makeZip(workbookParts(sheet, strings, "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/>", true));
    const SheetTable read = table(readWorkbook(bytes));
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0][0].text, "Intro");
    // B1 is absent from the XML, so the column has to come from the reference "C1", not from
    // counting the cells.
    EXPECT_EQ(read.rows[0][2].text, "inline");
    // Row 2 is missing from the XML and comes back as an empty row, which keeps row 3 at index 2.
    EXPECT_TRUE(read.rows[1].empty());
    EXPECT_EQ(read.rows[2][1], Cell::ofText("Intro!"));
    EXPECT_EQ(read.rows[2][2].kind, Cell::Kind::dateTime);
    // The 1904 count starts 1462 days after the 1900 one, so 0.5 becomes 0.5 + 1462.
    EXPECT_DOUBLE_EQ(read.rows[2][2].number, 1462.5);  // moved to the 1900 count
    EXPECT_EQ(read.rows[2].size(), 3u);               // a formatted cell without a value is nothing
}

TEST(XlsxReader, BadArchivesEndInAReason)
{
    const std::string bombPart(kMaxUnpackedBytes + 1024, '0');
    // Column letters count in base 26: B is 2 and M is 13, so BM is 2 * 26 + 13 = 65. One cell is
    // enough, because its reference sets the width.
    std::string wideRow = "<row r=\"1\"><c r=\"BM1\"><v>1</v></c></row>";  // column 65
    // Cutting the zip at 60 bytes loses the central directory, which sits at the end. The huge
    // case starts with a zip signature, so its size is what must be reported. In the damaged sheet
    // the c element is never closed. The row limit is reached by a single row numbered 10001, not
    // by that many rows.
    const struct {
        const char* name;
        std::string bytes;
        SheetFailure::Kind kind;
    } cases[] = {
        {"not a zip", "Title,Duration\n", SheetFailure::Kind::notAWorkbook},
        {"a zip cut short", makeZip(workbookParts("")).substr(0, 60), SheetFailure::Kind::notAWorkbook},
        {"a zip that is not a workbook", makeZip({{"readme.txt", "hello"}}), SheetFailure::Kind::notAWorkbook},
        {"zip bomb", makeZip({{"xl/workbook.xml", bombPart}}), SheetFailure::Kind::unpackedTooLarge},
        {"huge", "PK\x03\x04" + std::string(kMaxFileBytes, 'x'), SheetFailure::Kind::tooLarge},
        {"damaged sheet XML", makeZip(workbookParts("<row><c r=\"A1\"><v>1</v></row>")), SheetFailure::Kind::damagedWorkbook},
        {"shared string past the end", makeZip(workbookParts("<row><c r=\"A1\" t=\"s\"><v>7</v></c></row>")),
         SheetFailure::Kind::damagedWorkbook},
        {"invalid UTF-8 in a cell", makeZip(workbookParts("<row><c r=\"A1\" t=\"inlineStr\"><is><t>\xC3\x28</t></is></c></row>")),
         SheetFailure::Kind::damagedWorkbook},
        {"too many columns", makeZip(workbookParts(wideRow)), SheetFailure::Kind::tooManyColumns},
        {"too many rows", makeZip(workbookParts("<row r=\"10001\"><c r=\"A10001\"><v>1</v></c></row>")),
         SheetFailure::Kind::tooManyRows},
        {"empty sheet", makeZip(workbookParts("")), SheetFailure::Kind::empty},
    };
    for (const auto& c : cases) {
        const auto result = readWorkbook(c.bytes);
        ASSERT_TRUE(std::holds_alternative<SheetFailure>(result)) << c.name;
        // Compares the kind alone, so the failure's other fields are not checked here.
        EXPECT_EQ(std::get<SheetFailure>(result).kind, c.kind) << c.name;
    }
}

TEST(XlsxWriter, DurationsShowAsHoursMinutesSecondsAndReadBack)
{
    const std::string path = tempPath("written.xlsx");
    SheetTable written;
    written.rows = {{Cell::ofText("Title"), Cell::ofText("Duration")},
                    {Cell::ofText("Long"), Cell{Cell::Kind::dateTime, "25:00:00", 25.0 / 24}},
                    {Cell::ofText("Count"), Cell{Cell::Kind::number, "3", 3}}};
    ASSERT_EQ(writeWorkbook(path, written, "Programme"), WriteFailure::none);
    const std::string bytes = fileBytes(path);
    const SheetTable read = table(readWorkbook(bytes, "Programme"));
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0], written.rows[0]);
    EXPECT_EQ(read.rows[1][1].kind, Cell::Kind::dateTime);
    EXPECT_DOUBLE_EQ(read.rows[1][1].number, 25.0 / 24);
    EXPECT_EQ(read.rows[2][1].kind, Cell::Kind::number);
    EXPECT_NE(bytes.find("PK"), std::string::npos);

    // path is a regular file by now, so nothing can be created beneath it, and the writer must
    // return cannotWrite.
    EXPECT_EQ(writeWorkbook(path + "/under-a-file.xlsx", written, "P"), WriteFailure::cannotWrite);
}

}  // namespace
}  // namespace pacelark::spreadsheet
