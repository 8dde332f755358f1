#include "engine/republish.h"

#include "models/controller_model.h"
#include "models/cues_model.h"
#include "models/json_text.h"
#include "services/providers/model_ref.h"
#include "services/preferences/preference_keys.h"

namespace pacelark {
namespace {

// The same for the cues published beside the timer; a device that never sent a cue has none
// kept and writes nothing.
QCoro::Task<void> republishLastCues(std::shared_ptr<PreferencesStore> preferences,
                                    std::shared_ptr<db::DocumentDatabase> database, db::DocumentPath path)
{
    const auto text = preferences->getString(preference_keys::publishedCues);
    if (!text)
        co_return;
    MCuesPtr cues;
    try {
        cues = MCues::fromMap(parseMapText(*text));
    } catch (const std::exception&) {
        co_return;
    }
    try {
        // Compared as records: the database gives members back in its own order.
        const auto found = co_await database->get(path);
        if (found && MCues::fromMap(*found)->toMap() == cues->toMap())
            co_return;
    } catch (const std::exception&) {
    }
    if (preferences->getString(preference_keys::publishedCues) != text)
        co_return;
    try {
        co_await database->set(path, cues->toMap());
    } catch (const std::exception&) {
        // Refused (rules that predate cues) or failed: the next cue written says so.
    }
}

}  // namespace

QCoro::Task<void> republishLastTimer(std::shared_ptr<PreferencesStore> preferences,
                                     std::shared_ptr<db::DocumentDatabase> database)
{
    const auto text = preferences->getString(preference_keys::publishedTimer);
    const auto id = preferences->getString(preference_keys::controllerId);
    if (!id)
        co_return;
    if (const auto cues = cuesPath(*id))
        republishLastCues(preferences, database, *cues);  // not awaited: each repairs its own
    const auto path = controllerPath(*id);
    if (!text || !path)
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
