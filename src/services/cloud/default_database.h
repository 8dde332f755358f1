#pragma once

#include "services/database/document_database.h"

#include <memory>

namespace pacelark {

// The program's default database, opened once at start-up (or by a test).
db::DocumentDatabase& defaultDatabase();
void installDefaultDatabase(std::shared_ptr<db::DocumentDatabase> database);

}  // namespace pacelark
