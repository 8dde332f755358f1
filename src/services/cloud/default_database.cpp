#include "services/cloud/default_database.h"

#include "services/database/sqlite/sqlite_database.h"

#include <stdexcept>

namespace pacelark {
namespace {
std::shared_ptr<db::DocumentDatabase>& installed()
{
    static std::shared_ptr<db::DocumentDatabase> database;
    return database;
}

bool& installedIsEmbedded()
{
    static bool embedded = false;
    return embedded;
}
}  // namespace

db::DocumentDatabase& defaultDatabase()
{
    if (!installed())
        throw std::logic_error("the database is not open");
    return *installed();
}

void installDefaultDatabase(std::shared_ptr<db::DocumentDatabase> database, std::optional<bool> embedded)
{
    installedIsEmbedded() = embedded.value_or(dynamic_cast<db::SqliteDatabase*>(database.get()) != nullptr);
    installed() = std::move(database);
}

bool defaultDatabaseIsEmbedded()
{
    return installedIsEmbedded();
}

}  // namespace pacelark
