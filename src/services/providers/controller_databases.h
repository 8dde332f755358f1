#pragma once

#include "services/database/document_database.h"
#include "state/state.h"

#include <memory>
#include <string>

namespace pacelark {

// The database that holds the documents of controller `id`: the run's default database, unless the controller was found on the local network; then its share there, looked up again
// through discovery when it moves if discovery found it.
std::shared_ptr<db::DocumentDatabase> controllerDatabase(state::Ref& ref, const std::string& id);

}  // namespace pacelark
