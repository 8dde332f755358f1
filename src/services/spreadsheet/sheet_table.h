#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pacelark::spreadsheet {

// What the readers accept at most. A bigger file is refused before it is read; the unpacked
// bound keeps a small archive from unpacking into gigabytes.
inline constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;       // 8 MiB, text or workbook
inline constexpr std::size_t kMaxUnpackedBytes = 64 * 1024 * 1024;  // all parts of a workbook read
inline constexpr std::size_t kMaxRows = 10000;
inline constexpr std::size_t kMaxColumns = 64;

// One cell as read. Text files hold text only; a workbook also holds numbers, and numbers shown
// as a date, a time or a duration (Excel's serial: days since 1899-12-30, the fraction a time).
struct Cell {
    enum class Kind { empty, text, number, dateTime };
    Kind kind = Kind::empty;
    std::string text;   // the text, or the number as the file spells it
    double number = 0;  // number and dateTime; a 1904-based workbook's serials are moved to 1900's

    static Cell ofText(std::string text) { return {text.empty() ? Kind::empty : Kind::text, std::move(text), 0}; }
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The cells of one sheet, row by row; rows may differ in length. Trailing empty rows are gone.
struct SheetTable {
    std::vector<std::vector<Cell>> rows;
};

// Why a file could not be read as a table. `row` and `column` count from 1 where they apply
// (0: not about one place); `limit` is the bound that was passed.
struct SheetFailure {
    enum class Kind {
        tooLarge,          // the file is over kMaxFileBytes
        unpackedTooLarge,  // a workbook unpacks to more than kMaxUnpackedBytes
        binary,            // holds bytes no text has (NUL, control bytes)
        invalidUtf8,       // text that is not UTF-8
        malformedText,     // delimited text that cannot be split (an open quote at the end)
        tooManyRows,
        tooManyColumns,
        notAWorkbook,      // a zip without a workbook's parts, or not a zip
        damagedWorkbook,   // a workbook's part that cannot be read
        sheetNotFound,     // the sheet asked for by name
        empty,             // nothing in it
    };
    Kind kind;
    std::size_t row = 0;
    std::size_t column = 0;
    std::uint64_t limit = 0;
    std::string name;  // the sheet asked for
    friend bool operator==(const SheetFailure&, const SheetFailure&) = default;
};

using SheetResult = std::variant<SheetTable, SheetFailure>;

// Whether `bytes` are well-formed UTF-8; the offset of the first bad byte otherwise.
bool isValidUtf8(std::string_view bytes, std::size_t* badOffset = nullptr);

}  // namespace pacelark::spreadsheet
