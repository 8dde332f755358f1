#pragma once

#include "services/spreadsheet/sheet_table.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark::schedule_sheet {

// What a column of a programme holds.
enum class Column { title, duration, start, end, warning, final, hardOut, atZero, note };

// The columns in the order a sheet without a header is read, and an export writes them.
inline constexpr Column kPositionOrder[] = {Column::title, Column::duration, Column::start, Column::end,
                                            Column::warning, Column::final, Column::hardOut, Column::atZero,
                                            Column::note};

// Header texts, compared without case, spaces, dots, dashes and underscores: the English names
// and those crews use. A caller adds the names of the user's language with `add`.
class HeaderNames {
public:
    HeaderNames();
    void add(std::string_view header, Column column);
    std::optional<Column> find(std::string_view header) const;

private:
    std::map<std::string, Column> names_;
};

// Where each column sits (0-based), from a header row or by position.
struct ColumnLayout {
    std::map<Column, std::size_t> at;
    bool fromHeader = false;
    // Header cells that name no known column, 1-based: left out, and said in the preview.
    std::vector<std::size_t> unknownHeaders;
};

// The layout a header row gives, when `row` is one (it names a title or a duration column,
// and no cell of it reads as a duration); nothing otherwise.
std::optional<ColumnLayout> layoutFromHeader(const std::vector<spreadsheet::Cell>& row, const HeaderNames& names);
ColumnLayout layoutByPosition(std::size_t columns);

}  // namespace pacelark::schedule_sheet
