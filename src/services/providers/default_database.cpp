#include "services/providers/default_database.h"

#include <stdexcept>

namespace pacelark {
namespace {
struct Installed {
    std::shared_ptr<db::DocumentDatabase> database;
    db::DatabaseInUse inUse;
};

Installed& installed()
{
    static Installed database;
    return database;
}
}  // namespace

db::DocumentDatabase& defaultDatabase()
{
    if (!installed().database)
        throw std::logic_error("the database is not open");
    return *installed().database;
}

void installDefaultDatabase(std::shared_ptr<db::DocumentDatabase> database, db::DatabaseInUse inUse)
{
    installed() = {std::move(database), std::move(inUse)};
}

const db::DatabaseInUse& defaultDatabaseInUse()
{
    return installed().inUse;
}

bool defaultDatabaseIsEmbedded()
{
    return installed().inUse.kind == db::DatabaseInUse::Kind::embedded;
}

}  // namespace pacelark
