/*
 * Holds the cue content as an immutable record and converts it to and from a sparse map. One range
 * check, misfit, guards both ways in: fromMap reports a failure as RangeError, a decode failure,
 * while the constructor reports it as std::invalid_argument. withContent goes through the
 * constructor too, so an existing record always has content that toMap can write and fromMap can
 * read back.
 */
#include "models/cues_model.h"

#include "models/errors.h"
#include "models/map_fields.h"
#include "models/text_length.h"

#include <stdexcept>

namespace pacelark {
namespace {

constexpr std::string_view kKnownMembers[] = {"message", "message_shown", "message_flash", "flash_count",
                                              "blackout", "title", "next_title", "warning_threshold",
                                              "final_threshold", "schedule_deleted", "plan", "display_layout", "timer_kind",
                                              "count_up_limit", "target_time"};

// The member whose value the map form cannot carry, or nullptr when the content fits.
const char* misfit(const MCues::Content& content)
{
    // Limits are inclusive and count code points, not bytes: 200 two-byte characters take 400
    // bytes and still fit, while 201 characters of any size do not.
    if (codePointCount(content.message) > MCues::kMaxMessageLength)
        return "message";
    if (content.flashCount < 0)
        return "flash_count";
    if (content.title && codePointCount(*content.title) > MCues::kMaxTitleLength)
        return "title";
    if (content.nextTitle && codePointCount(*content.nextTitle) > MCues::kMaxTitleLength)
        return "next_title";
    // An absent threshold passes, and so does zero; only a negative one is refused.
    if (content.warningThreshold && *content.warningThreshold < Duration::zero())
        return "warning_threshold";
    if (content.finalThreshold && *content.finalThreshold < Duration::zero())
        return "final_threshold";
    // For this and the next two texts only the length is checked, up to 32 code points, so a name
    // unknown here is still accepted and carried along.
    if (content.displayLayout && codePointCount(*content.displayLayout) > MCues::kMaxLayoutNameLength)
        return "display_layout";
    if (content.timerKind && codePointCount(*content.timerKind) > MCues::kMaxLayoutNameLength)
        return "timer_kind";
    if (content.targetTime && codePointCount(*content.targetTime) > MCues::kMaxLayoutNameLength)
        return "target_time";
    return nullptr;
}

std::string misfitMessage(const char* key)
{
    return std::string("Member \"") + key + "\" is out of range";
}

}  // namespace

MCues::MCues() : MCues(Content{}) {}

MCues::MCues(Content content, nlohmann::ordered_json unknownMembers)
    : content_(std::move(content)), unknownMembers_(map_fields::unknownMembersOf(unknownMembers, kKnownMembers))
{
    // Checks the member because the parameter has already been moved from.
    if (const char* key = misfit(content_))
        throw std::invalid_argument(misfitMessage(key));
}

MCuesPtr MCues::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Cues");
    Content content;
    content.message = optionalText(map, "message").value_or("");
    content.messageShown = optionalBool(map, "message_shown").value_or(false);
    content.messageFlash = optionalBool(map, "message_flash").value_or(false);
    content.flashCount = optionalInteger(map, "flash_count").value_or(0);
    content.blackout = optionalBool(map, "blackout").value_or(false);
    content.title = optionalText(map, "title");
    content.nextTitle = optionalText(map, "next_title");
    content.warningThreshold = optionalMilliseconds(map, "warning_threshold");
    content.finalThreshold = optionalMilliseconds(map, "final_threshold");
    content.scheduleDeleted = optionalBool(map, "schedule_deleted").value_or(false);
    // member gives nullptr for null as well as for absent, so a null "plan" leaves the content
    // without one.
    if (const Json* plan = member(map, "plan"))
        content.plan = PlanPoints::fromMap(*plan);
    content.displayLayout = optionalText(map, "display_layout");
    content.timerKind = optionalText(map, "timer_kind");
    content.countUpLimit = optionalBool(map, "count_up_limit").value_or(false);
    content.targetTime = optionalText(map, "target_time");
    // Runs before the constructor repeats the same check, so that bad document data surfaces as
    // RangeError and not as std::invalid_argument.
    if (const char* key = misfit(content))
        throw RangeError(misfitMessage(key));
    return std::make_shared<const MCues>(std::move(content), unknownMembersOf(map, kKnownMembers));
}

nlohmann::ordered_json MCues::toMap() const
{
    // Plain members are compared with this default content, optional ones only tested for
    // presence. A flash count of 0 is left out, yet a warning threshold of 0 ms or an empty title
    // is written, since present and absent differ. With flashCount 3 and title "Intro" as the sole
    // changes, the map holds just "flash_count" and "title", in that order.
    const Content defaults;
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    if (content_.message != defaults.message)
        map["message"] = content_.message;
    if (content_.messageShown != defaults.messageShown)
        map["message_shown"] = content_.messageShown;
    if (content_.messageFlash != defaults.messageFlash)
        map["message_flash"] = content_.messageFlash;
    if (content_.flashCount != defaults.flashCount)
        map["flash_count"] = content_.flashCount;
    if (content_.blackout != defaults.blackout)
        map["blackout"] = content_.blackout;
    if (content_.title)
        map["title"] = *content_.title;
    if (content_.nextTitle)
        map["next_title"] = *content_.nextTitle;
    if (content_.warningThreshold)
        map["warning_threshold"] = map_fields::toMilliseconds(*content_.warningThreshold);
    if (content_.finalThreshold)
        map["final_threshold"] = map_fields::toMilliseconds(*content_.finalThreshold);
    if (content_.scheduleDeleted != defaults.scheduleDeleted)
        map["schedule_deleted"] = content_.scheduleDeleted;
    if (content_.plan)
        map["plan"] = content_.plan->toMap();
    if (content_.displayLayout)
        map["display_layout"] = *content_.displayLayout;
    if (content_.timerKind)
        map["timer_kind"] = *content_.timerKind;
    if (content_.countUpLimit)
        map["count_up_limit"] = true;
    if (content_.targetTime)
        map["target_time"] = *content_.targetTime;
    // Comes last so that the known members keep their fixed order at the front.
    map_fields::appendMembers(map, unknownMembers_);
    return map;
}

MCuesPtr MCues::withContent(Content content) const
{
    // Replaces the content as a whole: to change one field, start from a copy of content().
    // Content outside the limits throws std::invalid_argument here.
    return std::make_shared<const MCues>(std::move(content), unknownMembers_);
}

std::string MCues::fittedMessage(std::string_view typed)
{
    // Uses the same limit as misfit, so the result passes the constructor's message check; of 250
    // typed code points, 200 remain.
    return std::string(cutToCodePoints(typed, kMaxMessageLength));
}

}  // namespace pacelark
