#include "services/providers/id_service.h"

#include "services/providers/default_database.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"
#include "utils/random_id.h"

#include <limits>

namespace pacelark {
namespace {

QCoro::Task<std::string> computeControllerId(state::Ref ref)
{
    const auto key = preferencesProvider(preference_keys::controllerId);
    if (auto stored = ref.watch(key))
        co_return *stored;
    const std::int64_t count = co_await getIdCount(defaultDatabase(ref));
    std::string id = generateId(count);
    // A lost write costs only this id: it serves this run, and the next start makes a new one.
    storeLater(ref.readNotifier(key), id);
    co_return id;
}

}  // namespace

QCoro::Task<std::int64_t> getIdCount(std::shared_ptr<db::DocumentDatabase> database)
{
    const auto controllers = db::CollectionPath::parse("controllers");
    try {
        co_return co_await database->count(*controllers);
    } catch (const db::DatabaseError& error) {
        if (error.code() != db::ErrorCode::PermissionDenied)
            throw;
    }
    // Security rules that refuse to list the controllers (so that no one can learn their ids)
    // refuse to count them too: take the longest ids, as for a very large number of them.
    co_return std::numeric_limits<std::int64_t>::max();
}

const std::shared_ptr<const state::FutureProvider<std::string>> controllerIdProvider =
    state::FutureProvider<std::string>::create("controllerIdProvider", &computeControllerId);

}  // namespace pacelark
