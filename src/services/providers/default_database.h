#pragma once

#include "services/database/document_database.h"
#include "services/database/open_database.h"

#include <memory>

namespace pacelark {

// The program's default database, opened once at start-up (or by a test).
db::DocumentDatabase& defaultDatabase();
void installDefaultDatabase(std::shared_ptr<db::DocumentDatabase> database, db::DatabaseInUse inUse = {});

// Which database was installed, as the settings show it.
const db::DatabaseInUse& defaultDatabaseInUse();
// Whether it is the embedded database of this computer (no cloud project in use).
bool defaultDatabaseIsEmbedded();

}  // namespace pacelark
