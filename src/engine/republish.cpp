#include "engine/republish.h"

#include "models/controller_model.h"
#include "models/json_text.h"
#include "services/providers/model_ref.h"
#include "services/preferences/preference_keys.h"

namespace pacelark {

QCoro::Task<void> republishLastTimer(std::shared_ptr<PreferencesStore> preferences,
                                     std::shared_ptr<db::DocumentDatabase> database)
{
    const auto text = preferences->getString(preference_keys::publishedTimer);
    const auto id = preferences->getString(preference_keys::controllerId);
    if (!text || !id)
        co_return;
    const auto path = controllerPath(*id);
    if (!path)
        co_return;
    MTimerControllerPtr record;
    try {
        record = MTimerController::fromMap(parseMapText(*text));
    } catch (const std::exception&) {
        co_return;  // not a record: nothing to repair from
    }
    const ModelDoc<MTimerController> doc(*path, std::move(database));
    try {
        const auto found = co_await doc.get();
        if (found && (*found)->toMap() == record->toMap())
            co_return;
    } catch (const std::exception&) {
        // Unreadable now: write anyway; the write waits for the connection.
    }
    // A command published meanwhile: its record is the newer one and already on its way.
    if (preferences->getString(preference_keys::publishedTimer) != text)
        co_return;
    try {
        co_await doc.set(record);
    } catch (const std::exception&) {
    }
}

}  // namespace pacelark
