/*
 * Splits delimited text into a SheetTable with libcsv. readDelimited refuses oversized, binary and
 * non-UTF-8 input before parsing, then lets the parser's callbacks fill a Collector, which reaches
 * them as their void pointer. Bounds passed during the parse are recorded in the Collector and
 * looked at only after the parser is freed.
 */
#include "services/spreadsheet/delimited_reader.h"

#include <csv.h>

#include <algorithm>

namespace pacelark::spreadsheet {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What the parser's callbacks fill in; they stop adding once a bound is passed.
struct Collector {
    SheetTable table;
    std::vector<Cell> row;
    std::optional<SheetFailure> failure;

    void field(const char* data, std::size_t size)
    {
        if (failure)
            return;
        // The 65th field of a row fails here, reported as column 65 with limit 64.
        if (row.size() >= kMaxColumns) {
            failure = SheetFailure{SheetFailure::Kind::tooManyColumns, table.rows.size() + 1, row.size() + 1, kMaxColumns};
            return;
        }
        row.push_back(Cell::ofText(data ? std::string(data, size) : std::string()));
    }
    void endRow()
    {
        if (failure)
            return;
        if (table.rows.size() >= kMaxRows) {
            failure = SheetFailure{SheetFailure::Kind::tooManyRows, table.rows.size() + 1, 0, kMaxRows};
            return;
        }
        table.rows.push_back(std::move(row));
        // A moved-from vector has no guaranteed content, so it is cleared before the next row uses
        // it.
        row.clear();
    }
};

void onField(void* data, std::size_t size, void* self)
{
    static_cast<Collector*>(self)->field(static_cast<const char*>(data), size);
}

void onRowEnd(int, void* self)
{
    static_cast<Collector*>(self)->endRow();
}

// Replaces libcsv's own test, which also counts tabs as space and would trim them from the ends of
// unquoted fields.
int isSpace(unsigned char c)
{
    return c == ' ';
}

bool isBinary(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        // char may be signed: without the cast, bytes from 0x80 up would be negative and every
        // accented letter would look binary.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\n' && u != '\r';
    });
}

bool rowIsEmpty(const std::vector<Cell>& row)
{
    return std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.kind == Cell::Kind::empty; });
}

}  // namespace

char sniffSeparator(std::string_view bytes)
{
    if (bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    // The first lines, counted outside quotes.
    std::size_t tabs = 0, semicolons = 0, commas = 0, lines = 0;
    // A doubled quote inside a quoted field flips this twice and so changes nothing.
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size() && lines < 5; ++i) {
        const char c = bytes[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n')
            ++lines;
        else if (c == '\t')
            ++tabs;
        else if (c == ';')
            ++semicolons;
        else if (c == ',')
            ++commas;
    }
    if (tabs > 0)
        return '\t';
    // A tie goes to the semicolon. "a;b;1,5" has two semicolons and one comma, so it is split at
    // semicolons.
    return semicolons > 0 && semicolons >= commas ? ';' : ',';
}

SheetResult readDelimited(std::string_view bytes, std::optional<char> separator)
{
    if (bytes.size() > kMaxFileBytes)
        return SheetFailure{SheetFailure::Kind::tooLarge, 0, 0, kMaxFileBytes};
    if (bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    if (isBinary(bytes))
        return SheetFailure{SheetFailure::Kind::binary};
    std::size_t bad = 0;
    if (!isValidUtf8(bytes, &bad)) {
        const auto line = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bad), '\n'));
        return SheetFailure{SheetFailure::Kind::invalidUtf8, line};
    }
    const char sep = separator.value_or(sniffSeparator(bytes));

    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL | CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
    csv_set_delim(&parser, static_cast<unsigned char>(sep));
    csv_set_space_func(&parser, isSpace);
    Collector collector;
    const std::size_t parsed = csv_parse(&parser, bytes.data(), bytes.size(), onField, onRowEnd, &collector);
    // csv_fini hands over a last row that has no line end, and with CSV_STRICT_FINI it fails on a
    // quote left open.
    const bool malformed = parsed != bytes.size() || csv_fini(&parser, onField, onRowEnd, &collector) != 0;
    const int error = csv_error(&parser);
    csv_free(&parser);
    // Looked at first, so a passed bound is reported even when the text after it is malformed.
    if (collector.failure)
        return *collector.failure;
    if (error == CSV_ENOMEM || error == CSV_ETOOBIG)
        throw std::bad_alloc();
    if (malformed)
        return SheetFailure{SheetFailure::Kind::malformedText, collector.table.rows.size() + 1};

    auto& rows = collector.table.rows;
    // Only rows at the end are dropped; empty ones between filled rows stay and keep the row
    // numbers.
    while (!rows.empty() && rowIsEmpty(rows.back()))
        rows.pop_back();
    if (rows.empty())
        return SheetFailure{SheetFailure::Kind::empty};
    return std::move(collector.table);
}

}  // namespace pacelark::spreadsheet
