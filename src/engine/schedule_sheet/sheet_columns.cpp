/*
 * Decides which column of a sheet holds what. Header texts are folded to one spelling both when
 * stored in HeaderNames and when looked up, so a plain map search matches them. layoutFromHeader
 * tests whether a row is a header and maps its cells; when it returns nothing, a caller can fall
 * back on the fixed order of layoutByPosition.
 */
#include "engine/schedule_sheet/sheet_columns.h"

#include "models/typed_time.h"

#include <cctype>

namespace pacelark::schedule_sheet {
namespace {

std::string folded(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // Tabs and parentheses go too: "Warning (time)" becomes "warningtime".
        if (c == ' ' || c == '.' || c == '-' || c == '_' || c == '\t' || c == '(' || c == ')')
            continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

HeaderNames::HeaderNames()
{
    const std::pair<Column, std::vector<std::string_view>> known[] = {
        {Column::title, {"title", "name", "timer", "segment", "item", "slot", "session", "talk", "cue", "act"}},
        {Column::duration, {"duration", "length", "dur", "time", "minutes", "mins", "runtime", "running time",
                            "run time", "allotted", "allotted time"}},
        {Column::start, {"start", "planned start", "start time", "time start", "begin", "begins", "starts", "from",
                         "scheduled start"}},
        {Column::end, {"end", "end time", "time end", "planned end", "finish", "ends", "to", "until", "scheduled end"}},
        {Column::warning, {"warning", "warn", "warning time", "wrap up", "wrapup", "yellow", "amber"}},
        {Column::final, {"final", "danger", "final warning", "red", "last call"}},
        {Column::hardOut, {"hard out", "hardout", "hard stop", "hard end", "must end by"}},
        {Column::atZero, {"at zero", "end action", "on zero", "at end", "action", "when done", "then"}},
        {Column::note, {"note", "notes", "comment", "comments", "remarks", "description", "speaker notes"}},
    };
    for (const auto& [column, headers] : known)
        for (const auto header : headers)
            add(header, column);
}

void HeaderNames::add(std::string_view header, Column column)
{
    // A later add replaces an earlier one, so a caller can give a built-in text such as "time"
    // another column.
    names_[folded(header)] = column;
}

std::optional<Column> HeaderNames::find(std::string_view header) const
{
    const auto found = names_.find(folded(header));
    if (found == names_.end())
        return std::nullopt;
    return found->second;
}

std::optional<ColumnLayout> layoutFromHeader(const std::vector<spreadsheet::Cell>& row, const HeaderNames& names)
{
    ColumnLayout layout;
    layout.fromHeader = true;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto& cell = row[i];
        if (cell.kind == spreadsheet::Cell::Kind::empty)
            continue;
        // One number, time or duration-like text is enough to make the row data: "Intro", "5:00"
        // is no header.
        if (cell.kind != spreadsheet::Cell::Kind::text
            || std::holds_alternative<Duration>(readTypedDuration(cell.text)))
            return std::nullopt;  // a value: this is a row of data
        const auto column = names.find(cell.text);
        // Kept 1-based, unlike the 0-based positions in `at`. A second column of a known kind
        // lands in neither.
        if (!column)
            layout.unknownHeaders.push_back(i + 1);
        else
            layout.at.emplace(*column, i);  // the first of two columns of one kind counts
    }
    // Without this, a first row of ordinary words would be swallowed as a header. A row of just
    // "Start" and "End" is also turned down.
    if (!layout.at.contains(Column::title) && !layout.at.contains(Column::duration))
        return std::nullopt;
    return layout;
}

ColumnLayout layoutByPosition(std::size_t columns)
{
    ColumnLayout layout;
    // Three columns give title, duration and start; columns past the end of kPositionOrder get no
    // place. fromHeader stays false, which turns off the line reader's check for extra cells.
    for (std::size_t i = 0; i < columns && i < std::size(kPositionOrder); ++i)
        layout.at.emplace(kPositionOrder[i], i);
    return layout;
}

}  // namespace pacelark::schedule_sheet
