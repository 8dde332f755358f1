#pragma once

#include "engine/schedule_sheet/sheet_columns.h"
#include "models/schedule_model.h"
#include "models/typed_time.h"
#include "services/spreadsheet/sheet_table.h"

#include <optional>
#include <string>
#include <vector>

namespace pacelark::schedule_sheet {

// Why one line of a programme gives no timer.
struct LineProblem {
    enum class Kind {
        noDuration,      // neither a duration nor a start and an end
        unreadable,      // the cell in `column` is not one of its forms (see `error`)
        endBeforeStart,  // start and end given, the end not after the start
        zeroDuration,
        extraCells,      // values past the columns the header names
        titleTooLong,
    };
    Kind kind;
    Column column = Column::title;
    TypedTimeError error = TypedTimeError::unreadable;
    std::string text;  // the cell as it was
    friend bool operator==(const LineProblem&, const LineProblem&) = default;
};

// One line of the sheet: its timer, or why there is none.
struct ImportedLine {
    std::size_t line = 0;  // 1-based row of the sheet
    MTimerProfilePtr timer;
    std::optional<Duration> plannedStart;  // time of day, shown in the preview; not stored
    std::optional<LineProblem> problem;
};

// Why a file gives no preview at all.
struct ImportFailure {
    enum class Kind {
        unreadableSheet,  // see `sheet`
        notASchedule,     // JSON that is not a schedule document
        noTimers,         // a header and nothing under it
    };
    Kind kind;
    spreadsheet::SheetFailure sheet{spreadsheet::SheetFailure::Kind::empty};
};

// What an import would make, shown before anything is stored.
struct ImportPreview {
    std::optional<ImportFailure> failure;
    std::vector<ImportedLine> lines;
    ColumnLayout layout;
    // Whether a note column was left out (the schedule has no place for notes).
    bool notesDropped = false;
    // Set for a JSON schedule document, whose timers keep every member they have.
    MSchedulePtr document;

    // Every line read and at least one timer: what may be confirmed.
    bool complete() const;
    // The schedule of the lines that were read, named `name` (a JSON document keeps its own).
    MSchedulePtr schedule(const std::string& name) const;
};

// The timers of a sheet's rows. Empty rows are passed over; a header is recognised by its names.
ImportPreview importTable(const spreadsheet::SheetTable& table, const HeaderNames& names = HeaderNames());

// The longest title a line may have, in code points.
inline constexpr std::size_t kMaxTitleLength = 200;

}  // namespace pacelark::schedule_sheet
