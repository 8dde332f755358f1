#include "services/cloud/default_database.h"

#include <stdexcept>

namespace pacelark {
namespace {
std::shared_ptr<db::DocumentDatabase>& installed()
{
    static std::shared_ptr<db::DocumentDatabase> database;
    return database;
}
}  // namespace

db::DocumentDatabase& defaultDatabase()
{
    if (!installed())
        throw std::logic_error("the database is not open");
    return *installed();
}

void installDefaultDatabase(std::shared_ptr<db::DocumentDatabase> database)
{
    installed() = std::move(database);
}

}  // namespace pacelark
