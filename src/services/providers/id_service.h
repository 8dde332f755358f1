#pragma once

#include "services/database/document_database.h"
#include "state/state.h"

#include <cstdint>
#include <string>

namespace pacelark {

// This device's controller id: the stored one, or a new one whose length follows the number
// of controllers in the database, stored for every later start.
extern const std::shared_ptr<const state::FutureProvider<std::string>> controllerIdProvider;

// The number of controller documents, counted by the database (0 when it gives no count; the
// largest count when the database refuses to count them).
QCoro::Task<std::int64_t> getIdCount(std::shared_ptr<db::DocumentDatabase> database);

}  // namespace pacelark
