/*
 * Builds the database paths of a controller's documents from ids. The other functions all start
 * from controllerPath, so a controller id it rejects gives nullopt from each of them; with id
 * "abc123", cuesPath gives controllers/abc123/cues/live.
 */
#include "services/providers/model_ref.h"

namespace pacelark {

std::optional<db::DocumentPath> controllerPath(const std::string& controllerId)
{
    // Checked before joining: an id like "a/cues/live" would otherwise spell the path of a's cue
    // document.
    if (!db::isValidPathSegment(controllerId))
        return std::nullopt;
    return db::DocumentPath::parse("controllers/" + controllerId);
}

std::optional<db::DocumentPath> cuesPath(const std::string& controllerId)
{
    auto controller = controllerPath(controllerId);
    if (!controller)
        return std::nullopt;
    const auto cues = controller->collection("cues");
    return cues ? cues->document("live") : std::nullopt;
}

std::optional<db::DocumentPath> brandingPath(const std::string& controllerId)
{
    auto controller = controllerPath(controllerId);
    if (!controller)
        return std::nullopt;
    const auto branding = controller->collection("branding");
    return branding ? branding->document("current") : std::nullopt;
}

std::optional<db::CollectionPath> schedulesPath(const std::string& controllerId)
{
    auto controller = controllerPath(controllerId);
    if (!controller)
        return std::nullopt;
    return controller->collection("schedules");
}

std::optional<db::DocumentPath> schedulePath(const std::string& controllerId, const std::string& scheduleId)
{
    auto schedules = schedulesPath(controllerId);
    // controllerPath has checked only the controller id, so the schedule id needs its own check.
    if (!schedules || !db::isValidPathSegment(scheduleId))
        return std::nullopt;
    return schedules->document(scheduleId);
}

}  // namespace pacelark
