/*
 * Builds the table of one run, for a workbook or as plain text, and the clock texts in it.
 * reportTable writes the header, then a row per timer while it adds up the totals, then the total
 * row, nine cells each in the order of the headers. With forWorkbook, spans and counts become
 * typed cells that a spreadsheet can calculate with.
 */
#include "engine/run_log/run_report.h"

#include "models/local_time.h"

#include <cstdio>

namespace pacelark {
namespace {

using spreadsheet::Cell;

Cell span(Duration d, bool forWorkbook)
{
    // Excel's default date system cannot show a negative time, so a negative span stays text in a
    // workbook too.
    if (!forWorkbook || d < Duration::zero())
        return Cell::ofText(signedClockText(d));
    const double seconds = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    // Workbooks store times as fractions of a day: 5400 s / 86400 is 0.0625, shown as 1:30:00.
    return {Cell::Kind::dateTime, signedClockText(d), seconds / 86400};
}

Cell count(int n, bool forWorkbook)
{
    return forWorkbook ? Cell{Cell::Kind::number, std::to_string(n), static_cast<double>(n)} : Cell::ofText(std::to_string(n));
}

}  // namespace

std::string signedClockText(Duration span, bool plusSign)
{
    const long long total = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    // The sign is printed separately and taken after rounding, so -0.4 s has no minus. With
    // plusSign zero reads "+0:00:00". Hours are not wrapped at 24.
    const long long s = total < 0 ? -total : total;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", total < 0 ? "-" : (plusSign ? "+" : ""), s / 3600,
                  s / 60 % 60, s % 60);
    return buffer;
}

std::string localClockText(Instant instant)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(instant.time_since_epoch()).count();
    const local_time::WallTime wall = local_time::toLocal(seconds);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", wall.hour, wall.minute, wall.second);
    return buffer;
}

spreadsheet::SheetTable reportTable(const ScheduleRun& run, Instant now, const std::array<std::string, 9>& headers,
                                    const std::string& totalLabel, bool forWorkbook)
{
    spreadsheet::SheetTable table;
    auto& header = table.rows.emplace_back();
    for (const auto& text : headers)
        header.push_back(Cell::ofText(text));
    Duration planned{}, ran{}, paused{}, nudged{};
    int pauses = 0;
    for (const auto& t : run.timers) {
        // The reference is good only until the next emplace_back on table.rows, which may move the
        // rows.
        auto& row = table.rows.emplace_back();
        row.push_back(Cell::ofText(t.title.value_or("")));
        row.push_back(span(t.planned, forWorkbook));
        row.push_back(t.started ? Cell::ofText(localClockText(*t.started)) : Cell{});
        // A resumed timer still has the stop of its last pause, so runningSince is checked first
        // and leaves the cell blank.
        row.push_back(t.runningSince ? Cell{} : t.stopped ? Cell::ofText(localClockText(*t.stopped)) : Cell{});
        row.push_back(span(t.ranUntil(now), forWorkbook));
        row.push_back(count(t.pauses, forWorkbook));
        row.push_back(span(t.paused, forWorkbook));
        row.push_back(Cell::ofText(signedClockText(t.nudged, true)));
        row.push_back(Cell::ofText(signedClockText(t.overUnder(now), true)));
        // Totals add the exact durations, not the rounded texts: two spans of 1.6 s each show
        // 0:00:01, but their total shows 0:00:03.
        planned += t.planned;
        ran += t.ranUntil(now);
        paused += t.paused;
        nudged += t.nudged;
        pauses += t.pauses;
    }
    auto& total = table.rows.emplace_back();
    total = {Cell::ofText(totalLabel), span(planned, forWorkbook), Cell{}, Cell{}, span(ran, forWorkbook),
             count(pauses, forWorkbook), span(paused, forWorkbook), Cell::ofText(signedClockText(nudged, true)),
             Cell::ofText(signedClockText(run.overUnder(now), true))};
    return table;
}

}  // namespace pacelark
