/*
 * Hands out the run's default database, read through a ref or straight from a container; both ways
 * pass through the same check for an empty pointer.
 */
#include "services/providers/default_database.h"

#include <stdexcept>

namespace pacelark {
namespace {

std::shared_ptr<db::DocumentDatabase> opened(const RunDatabase& run)
{
    // A supplied RunDatabase may still hold no database; throwing here keeps null from reaching
    // callers.
    if (!run.database)
        throw std::logic_error("the database is not open");
    return run.database;
}

}  // namespace

const std::shared_ptr<const state::Provider<RunDatabase>> defaultDatabaseProvider =
    state::Provider<RunDatabase>::create(
        "defaultDatabaseProvider",
        [](state::Ref) -> RunDatabase { throw std::logic_error("defaultDatabaseProvider is supplied at start-up"); },
        state::Lifetime::KeepAlive);

std::shared_ptr<db::DocumentDatabase> defaultDatabase(state::Ref& ref)
{
    return opened(ref.read(defaultDatabaseProvider));
}

std::shared_ptr<db::DocumentDatabase> defaultDatabase(state::Container& container)
{
    return opened(state::read(container, defaultDatabaseProvider));
}

}  // namespace pacelark
