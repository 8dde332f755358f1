/*
 * Turns the rows of a sheet into a preview, with one entry for each non-empty row below the
 * header. importTable first settles a single column layout, from a header row or by position, and
 * a LineReader applies it to each row. Inside the reader a bad cell throws a LineProblem, which
 * read() catches and stores, so one bad row leaves the others readable. The finished preview can
 * then say whether it is complete and build a schedule from its timers.
 */
#include "engine/schedule_sheet/schedule_import.h"

#include "models/text_length.h"

#include <cmath>

namespace pacelark::schedule_sheet {
namespace {

using spreadsheet::Cell;
using namespace std::chrono_literals;

constexpr double kSecondsPerDay = 86400;

// Rounds rather than truncates, because a time kept as a fraction of a day rarely comes out exact:
// 89.9999999 becomes 90 seconds, not 89. Callers check the range first, since llround gives no
// usable result for NaN or a value too large.
Duration wholeSeconds(double seconds)
{
    return std::chrono::seconds(static_cast<long long>(std::llround(seconds)));
}

// A null cell, from an absent column or a short row, counts the same as a blank one.
bool isEmpty(const Cell* cell)
{
    return !cell || cell->kind == Cell::Kind::empty;
}

// A cell read as a duration: typed text, a number of minutes, or a time of a workbook.
std::variant<Duration, TypedTimeError> durationOf(const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Kind::empty:
        return TypedTimeError::empty;
    case Cell::Kind::text:
        return readTypedDuration(cell.text);
    case Cell::Kind::number:
        // Written as !(x >= 0) so that NaN is refused along with negatives. The upper limit is
        // compared as a double before the conversion, so a huge number never reaches llround. A
        // cell of 1.5 gives 90 seconds.
        if (!(cell.number >= 0) || cell.number * 60 > std::chrono::duration<double>(kMaxTypedDuration).count())
            return TypedTimeError::outOfRange;
        return wholeSeconds(cell.number * 60);
    case Cell::Kind::dateTime:
        // The number counts days here: 0.0625 gives 5400 seconds, or 1:30:00. Whole days count
        // too, so 1.5 means 36 hours, not noon, and is held to the same limit.
        if (!(cell.number >= 0) || cell.number * kSecondsPerDay > std::chrono::duration<double>(kMaxTypedDuration).count())
            return TypedTimeError::outOfRange;
        return wholeSeconds(cell.number * kSecondsPerDay);
    }
    return TypedTimeError::unreadable;
}

// A cell read as a time of day: typed text, or a workbook's time (the fraction of its day).
std::variant<Duration, TypedTimeError> timeOfDayOf(const Cell& cell)
{
    if (cell.kind == Cell::Kind::text || cell.kind == Cell::Kind::empty)
        return readTypedTimeOfDay(cell.text);
    if (!(cell.number >= 0) || !std::isfinite(cell.number))
        return TypedTimeError::outOfRange;
    // As a plain number 0.75 reads as 18:00, but 9 is refused: its fraction is zero, so it would
    // otherwise turn into midnight. A dateTime cell may carry a date in its whole part, which is
    // dropped below.
    if (cell.kind == Cell::Kind::number && cell.number >= 1)
        return TypedTimeError::unreadable;
    const double fraction = cell.number - std::floor(cell.number);
    // A fraction just under one can round up to 86400 seconds; the remainder brings that back to
    // 0:00.
    return wholeSeconds(fraction * kSecondsPerDay) % std::chrono::hours(24);
}

std::optional<AtZero> atZeroOf(std::string_view text)
{
    // "Stop at zero" folds to "stopatzero". Text of only spaces, dashes or underscores folds to
    // nothing and counts as overtime, while an unknown word gives nullopt for the caller to
    // report.
    std::string folded;
    for (const char c : text)
        if (c != ' ' && c != '-' && c != '_')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (folded.empty() || folded == "overtime" || folded == "counton" || folded == "continue" || folded == "countup")
        return AtZero::overtime;
    if (folded == "hold" || folded == "stop" || folded == "stopatzero")
        return AtZero::hold;
    if (folded == "next" || folded == "advance" || folded == "startnext" || folded == "auto" || folded == "gotonext")
        return AtZero::next;
    return std::nullopt;
}

// Reads one row into a line; `layout` says where each column is.
class LineReader {
public:
    LineReader(const std::vector<Cell>& row, const ColumnLayout& layout) : row_(row), layout_(layout) {}

    ImportedLine read(std::size_t number)
    {
        ImportedLine line;
        line.line = number;
        try {
            // The line is passed in so that a planned start already read survives a later problem
            // in the same row.
            line.timer = timer(line);
        } catch (const LineProblem& problem) {
            line.timer = nullptr;
            line.problem = problem;
        }
        return line;
    }

private:
    const Cell* cell(Column column) const
    {
        const auto found = layout_.at.find(column);
        return found != layout_.at.end() && found->second < row_.size() ? &row_[found->second] : nullptr;
    }

    // Call only for a column whose cell exists, as the pointer is used without a check.
    [[noreturn]] void unreadable(Column column, TypedTimeError error) const
    {
        throw LineProblem{LineProblem::Kind::unreadable, column, error, cell(column)->text};
    }

    std::optional<Duration> optionalSpan(Column column, bool timeOfDay) const
    {
        const Cell* c = cell(column);
        if (isEmpty(c))
            return std::nullopt;
        const auto value = timeOfDay ? timeOfDayOf(*c) : durationOf(*c);
        if (const auto* error = std::get_if<TypedTimeError>(&value))
            unreadable(column, *error);
        return std::get<Duration>(value);
    }

    MTimerProfilePtr timer(ImportedLine& line) const
    {
        // Under the header Title, Duration, a row split into "Hello", "world", 5 has a value past
        // the last known column, so it is reported before its shifted cells are read. Values under
        // an unknown header are let through, matched by their 1-based number.
        if (layout_.fromHeader) {
            std::size_t known = 0;
            for (const auto& [column, index] : layout_.at)
                known = std::max(known, index + 1);
            for (std::size_t i = known; i < row_.size(); ++i) {
                const bool named = std::find(layout_.unknownHeaders.begin(), layout_.unknownHeaders.end(), i + 1)
                    != layout_.unknownHeaders.end();
                if (!named && row_[i].kind != Cell::Kind::empty)
                    throw LineProblem{LineProblem::Kind::extraCells, Column::title, TypedTimeError::unreadable, row_[i].text};
            }
        }
        std::optional<std::string> title;
        if (const Cell* c = cell(Column::title); !isEmpty(c)) {
            if (codePointCount(c->text) > kMaxTitleLength)
                throw LineProblem{LineProblem::Kind::titleTooLong, Column::title, TypedTimeError::unreadable,
                                  std::string(cutToCodePoints(c->text, 40))};
            title = c->text;
        }
        line.plannedStart = optionalSpan(Column::start, true);
        // Read even when a duration is given, so an unreadable end still fails the line. The
        // duration cell wins over the two times.
        const std::optional<Duration> end = optionalSpan(Column::end, true);
        std::optional<Duration> duration = optionalSpan(Column::duration, false);
        if (!duration && line.plannedStart && end) {
            // A slot past midnight ends on the next day.
            Duration span = *end - *line.plannedStart;
            // 23:30 to 0:15 gives -23:15, and adding 24 hours makes 45 minutes.
            if (span < 0s)
                span += 24h;
            // Only equal times are caught here, since negative spans were wrapped above; 9:00 to
            // 9:00 is not taken as a full day.
            if (span == 0s)
                throw LineProblem{LineProblem::Kind::endBeforeStart, Column::end, TypedTimeError::unreadable, cell(Column::end)->text};
            duration = span;
        }
        if (!duration)
            throw LineProblem{LineProblem::Kind::noDuration, Column::duration};
        if (*duration <= 0s)
            throw LineProblem{LineProblem::Kind::zeroDuration, Column::duration, TypedTimeError::unreadable,
                              cell(Column::duration) ? cell(Column::duration)->text : std::string()};

        TimerOptions options;
        options.thresholds.warning = optionalSpan(Column::warning, false);
        options.thresholds.final = optionalSpan(Column::final, false);
        if (const auto hardOut = optionalSpan(Column::hardOut, true)) {
            const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(*hardOut);
            // The cast drops seconds, so 17:30:15 differs from its 17:30 and is refused.
            if (minutes != *hardOut)
                unreadable(Column::hardOut, TypedTimeError::outOfRange);  // hard outs fall on a whole minute
            options.hardOut = TimeOfDay{static_cast<int>(minutes.count() / 60), static_cast<int>(minutes.count() % 60)};
        }
        if (const Cell* c = cell(Column::atZero); !isEmpty(c)) {
            const auto action = atZeroOf(c->text);
            if (!action)
                unreadable(Column::atZero, TypedTimeError::unreadable);
            options.atZero = *action;
        }
        return std::make_shared<const MTimerProfile>(*duration, std::move(title), std::nullopt,
                                                     nlohmann::ordered_json::object(), options);
    }

    const std::vector<Cell>& row_;
    const ColumnLayout& layout_;
};

bool rowIsEmpty(const std::vector<Cell>& row)
{
    return std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.kind == Cell::Kind::empty; });
}

}  // namespace

bool ImportPreview::complete() const
{
    if (failure)
        return false;
    if (document)
        return true;
    // all_of is true for an empty list, hence the separate test for lines.
    return !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const ImportedLine& l) { return l.timer != nullptr; });
}

MSchedulePtr ImportPreview::schedule(const std::string& name) const
{
    if (document)
        return document;
    std::vector<MTimerProfilePtr> timers;
    // Lines without a timer are left out silently, so check complete() first when nothing may be
    // lost.
    for (const auto& line : lines)
        if (line.timer)
            timers.push_back(line.timer);
    return std::make_shared<const MSchedule>(name, std::move(timers));
}

ImportPreview importTable(const spreadsheet::SheetTable& table, const HeaderNames& names)
{
    ImportPreview preview;
    std::size_t first = 0;
    while (first < table.rows.size() && rowIsEmpty(table.rows[first]))
        ++first;
    if (first == table.rows.size()) {
        preview.failure = ImportFailure{ImportFailure::Kind::unreadableSheet, {spreadsheet::SheetFailure::Kind::empty}};
        return preview;
    }
    std::size_t widest = 0;
    for (const auto& row : table.rows)
        widest = std::max(widest, row.size());
    // A header is consumed here; otherwise the same row is read as the first line of data.
    if (auto header = layoutFromHeader(table.rows[first], names)) {
        preview.layout = std::move(*header);
        ++first;
    } else {
        preview.layout = layoutByPosition(widest);
    }
    preview.notesDropped = preview.layout.at.contains(Column::note);
    for (std::size_t r = first; r < table.rows.size(); ++r) {
        // r + 1 counts the header and blank rows, so the number matches the row in the sheet.
        if (!rowIsEmpty(table.rows[r]))
            preview.lines.push_back(LineReader(table.rows[r], preview.layout).read(r + 1));
    }
    if (preview.lines.empty())
        preview.failure = ImportFailure{ImportFailure::Kind::noTimers};
    return preview;
}

}  // namespace pacelark::schedule_sheet
