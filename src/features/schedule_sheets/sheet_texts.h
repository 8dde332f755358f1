#pragma once

#include "engine/schedule_sheet/schedule_import.h"

#include <QString>

namespace pacelark::sheet_texts {

// The sentences the import preview shows, in the user's language.
QString failure(const schedule_sheet::ImportFailure& failure);
QString problem(const schedule_sheet::LineProblem& problem);
QString column(schedule_sheet::Column column);
// Which typed form means what.
QString formsHelp();

}  // namespace pacelark::sheet_texts
