#pragma once

#include "services/database/document_database.h"
#include "services/preferences/preferences_store.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace pacelark {

// Writes the own controller document of `database` again when it does not hold the record this device last
// published (kept in the preferences by the schedule runner), so a publish lost to a crash or
// an outage is repaired at the next start; the cue document likewise from the cues last
// published. Only this device writes these documents, so what it last meant to publish is always
// the right content. Reports nothing.
QCoro::Task<void> republishLastTimer(std::shared_ptr<PreferencesStore> preferences,
                                     std::shared_ptr<db::DocumentDatabase> database);

}  // namespace pacelark
