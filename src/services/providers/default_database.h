#pragma once

#include "services/database/document_database.h"
#include "services/database/open_database.h"
#include "state/state.h"

#include <memory>

namespace pacelark {

// The default database of one run and which database it is, as the settings show it.
struct RunDatabase {
    std::shared_ptr<db::DocumentDatabase> database;
    db::DatabaseInUse inUse;

    // Whether it is the embedded database of this computer (no cloud project in use).
    bool embedded() const { return inUse.kind == db::DatabaseInUse::Kind::embedded; }
};

// Opened by start-up (or a test) and supplied as an override of the run's container, so it goes
// with the run: start-up may run again in the same process, on another database.
extern const std::shared_ptr<const state::Provider<RunDatabase>> defaultDatabaseProvider;

// The run's default database; throws std::logic_error when the run has none.
std::shared_ptr<db::DocumentDatabase> defaultDatabase(state::Ref& ref);
std::shared_ptr<db::DocumentDatabase> defaultDatabase(state::Container& container);

}  // namespace pacelark
