/*
 * Turns the import's failures, line problems and columns into translated sentences for the
 * preview. The functions for failures and problems pick a sentence by kind and fill its
 * placeholders from the fields of the same value, and a problem with an unreadable cell also
 * borrows the column's translated heading. Nothing is kept between calls.
 */
#include "sheet_texts.h"

#include <QCoreApplication>

namespace pacelark::sheet_texts {
namespace {

// Free functions have no class to take a translation context from, so it is named here. The
// translation entries for these texts must sit under the same context, or the English text is
// shown.
QString tr(const char* text)
{
    return QCoreApplication::translate("ScheduleSheets", text);
}

QString megabytes(std::uint64_t bytes)
{
    // Rounds to whole megabytes of 1024 * 1024 bytes: 10485760 gives "10" and 1572864 gives "2".
    return QString::number(static_cast<double>(bytes) / (1024 * 1024), 'f', 0);
}

}  // namespace

QString column(schedule_sheet::Column column)
{
    using schedule_sheet::Column;
    switch (column) {
    case Column::title: return tr("Title");
    case Column::duration: return tr("Duration");
    case Column::start: return tr("Start");
    case Column::end: return tr("End");
    case Column::warning: return tr("Warning");
    case Column::final: return tr("Final");
    case Column::hardOut: return tr("Hard out");
    case Column::atZero: return tr("At zero");
    case Column::note: return tr("Note");
    }
    return {};
}

QString failure(const schedule_sheet::ImportFailure& failure)
{
    using K = spreadsheet::SheetFailure::Kind;
    using schedule_sheet::ImportFailure;
    // These two kinds are answered first; what remains is worded from the sheet failure inside.
    if (failure.kind == ImportFailure::Kind::notASchedule)
        return tr("This JSON file is not a schedule.");
    if (failure.kind == ImportFailure::Kind::noTimers)
        return tr("The sheet has a header but no timers under it.");
    const auto& sheet = failure.sheet;
    switch (sheet.kind) {
    case K::tooLarge: return tr("The file is larger than %1 MB, the most that can be imported.").arg(megabytes(sheet.limit));
    case K::unpackedTooLarge: return tr("The workbook unpacks to more than %1 MB, the most that can be imported.").arg(megabytes(sheet.limit));
    case K::binary: return tr("This is not a spreadsheet or text file.");
    case K::invalidUtf8: return tr("Line %1 is not UTF-8 text. Save the file as CSV UTF-8 and try again.").arg(sheet.row);
    case K::malformedText: return tr("A quote opened on line %1 is never closed.").arg(sheet.row);
    case K::tooManyRows: return tr("The sheet has more than %1 rows.").arg(sheet.limit);
    // Each arg call fills the lowest placeholder left, so the row must come before the limit.
    case K::tooManyColumns: return tr("Row %1 has more than %2 columns.").arg(sheet.row).arg(sheet.limit);
    case K::notAWorkbook: return tr("This file is not an Excel workbook (.xlsx).");
    case K::damagedWorkbook: return tr("The workbook is damaged and cannot be read.");
    case K::sheetNotFound: return tr("The workbook has no sheet named “%1”.").arg(QString::fromStdString(sheet.name));
    case K::empty: return tr("There is nothing to import: the sheet is empty.");
    }
    return {};
}

QString problem(const schedule_sheet::LineProblem& problem)
{
    using K = schedule_sheet::LineProblem::Kind;
    const QString text = QString::fromStdString(problem.text);
    switch (problem.kind) {
    case K::noDuration: return tr("No duration, and no start and end to take it from.");
    case K::unreadable:
        if (problem.error == TypedTimeError::outOfRange)
            return tr("%1 “%2” is out of range.").arg(column(problem.column), text);
        // Both values go in with one call, so a percent sign in either is not taken for a
        // placeholder.
        return tr("%1 “%2” cannot be read.").arg(column(problem.column), text);
    case K::endBeforeStart: return tr("The end is the same time as the start.");
    case K::zeroDuration: return tr("The duration is zero.");
    case K::extraCells: return tr("“%1” is in a column without a header.").arg(text);
    case K::titleTooLong: return tr("The title “%1…” is too long.").arg(text);
    }
    return {};
}

QString formsHelp()
{
    // The two literals join into one text, which is also the translation key; changing either half
    // loses the existing translation.
    return tr("Durations: 45 (minutes), 45:00 (minutes:seconds), 1:30:00 (hours:minutes:seconds), "
              "90s, 5m, 1h30m. Times of day: 9:30, 09:30:00, 9:30 AM.");
}

}  // namespace pacelark::sheet_texts
