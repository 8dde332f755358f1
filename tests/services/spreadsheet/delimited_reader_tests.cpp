/*
 * Feeds in-memory strings to readDelimited and compares the outcome with the expected cell texts
 * or the expected SheetFailure. The result is a variant, so good and bad input have separate
 * tables of cases, and each test asserts which alternative it got before unpacking it. The last
 * test sends writeDelimited's output back through readDelimited, which ties the two together on
 * quoting, padding and empty cells.
 */
#include "services/spreadsheet/delimited_reader.h"
#include "services/spreadsheet/sheet_writers.h"

#include <gtest/gtest.h>

namespace pacelark::spreadsheet {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drops kind and number so cases can be written as plain strings. std::get throws on a failure, so
// assert that the result holds a SheetTable before calling this.
Rows texts(const SheetResult& result)
{
    Rows rows;
    for (const auto& row : std::get<SheetTable>(result).rows) {
        auto& out = rows.emplace_back();
        for (const auto& cell : row)
            out.push_back(cell.text);
    }
    return rows;
}

TEST(DelimitedReader, ReadsTheFormsSpreadsheetsWrite)
{
    // The separator is inferred from the text, as no case passes one. In "a;1,5;2,5" there are two
    // semicolons and two commas, so a bare count would tie, and the semicolon has to win.
    const struct {
        const char* name;
        std::string text;
        Rows rows;
    } cases[] = {
        {"plain", "Title,Duration\nIntro,5:00\n", {{"Title", "Duration"}, {"Intro", "5:00"}}},
        {"CRLF and no last line end", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"byte-order mark", "\xEF\xBB\xBFTitle,Duration\r\n", {{"Title", "Duration"}}},
        {"quoted comma, quote, line break", "\"Q&A, panel\",\"say \"\"hi\"\"\",\"two\nlines\"\n",
         {{"Q&A, panel", "say \"hi\"", "two\nlines"}}},
        {"semicolons", "Titel;Dauer\nStart;5\n", {{"Titel", "Dauer"}, {"Start", "5"}}},
        {"semicolons with decimal commas", "a;1,5;2,5\n", {{"a", "1,5", "2,5"}}},
        {"pasted tabs keep their spaces", "Opening words\t5:00\nQ&A, open\t10\n",
         {{"Opening words", "5:00"}, {"Q&A, open", "10"}}},
        {"empty fields and trailing empty rows", "a,,c\n\n\n", {{"a", "", "c"}}},
        {"UTF-8 text", "Begrüßung,5\n", {{"Begrüßung", "5"}}},
    };
    for (const auto& c : cases) {
        const auto result = readDelimited(c.text);
        ASSERT_TRUE(std::holds_alternative<SheetTable>(result)) << c.name;
        EXPECT_EQ(texts(result), c.rows) << c.name;
    }
}

TEST(DelimitedReader, BadInputEndsInAReason)
{
    const std::string huge(kMaxFileBytes + 1, 'a');
    // This many commas make kMaxColumns + 2 fields, yet the expected failure reports column
    // kMaxColumns + 1: reading stops at the first column over the limit.
    std::string manyColumns(kMaxColumns + 1, ',');
    std::string manyRows;
    for (std::size_t i = 0; i <= kMaxRows; ++i)
        manyRows += "a\n";
    // The binary case gives its length, 6, because building the string from a plain literal would
    // stop at the NUL and leave just "PNG".
    const struct {
        const char* name;
        std::string text;
        SheetFailure failure;
    } cases[] = {
        {"huge", huge, {SheetFailure::Kind::tooLarge, 0, 0, kMaxFileBytes}},
        {"binary", std::string("PNG\0\x01\x02", 6), {SheetFailure::Kind::binary}},
        {"invalid UTF-8 on line 2", "ok,1\nbad\xC3\x28,2\n", {SheetFailure::Kind::invalidUtf8, 2}},
        {"overlong UTF-8", "\xC0\xAF", {SheetFailure::Kind::invalidUtf8, 1}},
        {"too many columns", manyColumns, {SheetFailure::Kind::tooManyColumns, 1, kMaxColumns + 1, kMaxColumns}},
        {"too many rows", manyRows, {SheetFailure::Kind::tooManyRows, kMaxRows + 1, 0, kMaxRows}},
        {"open quote", "a,\"never closed\n", {SheetFailure::Kind::malformedText, 1}},
        {"empty", "", {SheetFailure::Kind::empty}},
        {"only line ends", "\r\n\r\n", {SheetFailure::Kind::empty}},
    };
    for (const auto& c : cases) {
        const auto result = readDelimited(c.text);
        ASSERT_TRUE(std::holds_alternative<SheetFailure>(result)) << c.name;
        EXPECT_EQ(std::get<SheetFailure>(result), c.failure) << c.name;
    }
}

TEST(DelimitedWriter, WhatItWritesReadsBackTheSame)
{
    SheetTable table;
    table.rows = {{Cell::ofText("Title"), Cell::ofText("Note")},
                  {Cell::ofText("Q&A, panel"), Cell::ofText("say \"hi\"\nthen go")},
                  {Cell::ofText(" padded "), Cell{}}};
    const std::string text = writeDelimited(table);
    // Five letters, a comma, four letters and CR LF make 12 bytes, so this also pins the
    // separator, the line end and the absence of a byte-order mark.
    EXPECT_EQ(text.substr(0, 12), "Title,Note\r\n");
    const auto back = readDelimited(text);
    ASSERT_TRUE(std::holds_alternative<SheetTable>(back));
    EXPECT_EQ(std::get<SheetTable>(back).rows, table.rows);
}

}  // namespace
}  // namespace pacelark::spreadsheet
