#pragma once

#include "services/database/document_database.h"

#include <memory>
#include <optional>

namespace pacelark {

// The program's default database, opened once at start-up (or by a test).
db::DocumentDatabase& defaultDatabase();
// `embedded` tells whether it is the embedded database of this computer rather than a cloud
// one; by default, whether it is an embedded database itself.
void installDefaultDatabase(std::shared_ptr<db::DocumentDatabase> database, std::optional<bool> embedded = std::nullopt);
// Whether the default database is the embedded one (no cloud project in use).
bool defaultDatabaseIsEmbedded();

}  // namespace pacelark
