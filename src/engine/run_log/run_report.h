#pragma once

#include "engine/run_log/run_log.h"
#include "services/spreadsheet/sheet_table.h"

#include <array>
#include <string>

namespace pacelark {

// The report of one run for the organisers: a header row, a row per timer (its title, planned
// length, start and stop as local times of day, time run, pauses, time paused, nudges and
// over/under, "+" for over and "-" for under), then a total row. Spans as h:mm:ss, or as times
// a workbook shows as [h]:mm:ss; over/under always as signed text. `headers` and `totalLabel`
// are the texts in the user's language.
spreadsheet::SheetTable reportTable(const ScheduleRun& run, Instant now, const std::array<std::string, 9>& headers,
                                    const std::string& totalLabel, bool forWorkbook);

// "1:02:03", "-0:00:45" (whole seconds, rounded towards zero).
std::string signedClockText(Duration span, bool plusSign = false);
// The local time of day of `instant`, "HH:MM:SS".
std::string localClockText(Instant instant);

}  // namespace pacelark
