#pragma once

#include "services/database/document_database.h"
#include "services/providers/controller_databases.h"
#include "state/state.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pacelark {

// Listens to one document of controller `id` (in the database that holds its documents) for as
// long as the computation of `ref` lasts: `onContent` hears its content, nothing when it does
// not exist. A listen that is refused or fails for good is left ended; what the caller showed
// last stays.
inline void followControllerDocument(state::Ref& ref, const std::string& id, const db::DocumentPath& path,
                                     std::function<void(std::optional<db::Json>)> onContent)
{
    auto database = controllerDatabase(ref, id);
    auto registration = std::make_shared<db::ListenRegistration>(
        database->listen(path, std::move(onContent), [](std::exception_ptr) {}));
    // The database is held while the listen lasts: a share's client ends its listens with it.
    if (!ref.onDispose([registration, database] { registration->cancel(); }))
        registration->cancel();
}

}  // namespace pacelark
