#pragma once

#include "models/model.h"
#include "models/plan_points.h"
#include "utils/clock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pacelark {

class MCues;
using MCuesPtr = std::shared_ptr<const MCues>;

// What the speaker sees besides the timer: a message, flashes, a blackout, the names of the
// active and next entries. The content of a controller's cue document, which displays follow.
// Every member of the map form is optional and left out while it holds its default, so
// default cues are an empty map; members this version does not know are kept.
class MCues final : public Model {
public:
    struct Content {
        // "message": at most kMaxMessageLength code points.
        std::string message;
        // "message_shown"
        bool messageShown = false;
        // "message_flash": the shown message is highlighted.
        bool messageFlash = false;
        // "flash_count": one more per press of Flash; displays flash when it changes. Never
        // negative.
        std::int64_t flashCount = 0;
        // "blackout"
        bool blackout = false;
        // "title", "next_title": the names of the active and next entries, absent when there is
        // none; at most kMaxTitleLength code points.
        std::optional<std::string> title;
        std::optional<std::string> nextTitle;
        // "warning_threshold", "final_threshold" (ms before zero): the active entry's, absent
        // when it has none. Never negative.
        std::optional<Duration> warningThreshold;
        std::optional<Duration> finalThreshold;
        // "schedule_deleted": the timer of the controller document belongs to a schedule that
        // was deleted; displays say so instead of showing it. Cleared by the next timer published.
        bool scheduleDeleted = false;
        // "plan": the plan's fixed points for the active timer, absent when its schedule has no
        // plan (see PlanPoints).
        std::optional<PlanPoints> plan;
        // "display_layout": the layout the controller's displays open with, by its name; absent
        // for the default. A display that does not know the name shows its default.
        std::optional<std::string> displayLayout;
        // "timer_kind": "count_up" or "time_of_day" for the active entry, absent for a countdown;
        // "count_up_limit": a count-up entry's duration is its limit; "target_time" ("HH:MM"): the
        // time of day a time-of-day entry counts to.
        std::optional<std::string> timerKind;
        bool countUpLimit = false;
        std::optional<std::string> targetTime;

        friend bool operator==(const Content&, const Content&) = default;
    };

    static constexpr std::size_t kMaxMessageLength = 200;
    static constexpr std::size_t kMaxTitleLength = 500;
    static constexpr std::size_t kMaxLayoutNameLength = 32;

    MCues();
    // Throws std::invalid_argument for content the map form cannot carry (an over-long text, a
    // negative count or threshold). `unknownMembers` are map members this version does not know; any named
    // like a member above are dropped.
    explicit MCues(Content content, nlohmann::ordered_json unknownMembers = nlohmann::ordered_json::object());

    // Reads the cue document; absent and null members hold their defaults. Throws TypeError for
    // a value of the wrong type, RangeError for an over-long text, a negative count or threshold.
    static MCuesPtr fromMap(const nlohmann::ordered_json& map);
    // The members that differ from their defaults in the order listed in Content, then the
    // unknown members as read.
    nlohmann::ordered_json toMap() const override;
    // New content, the unknown members kept.
    MCuesPtr withContent(Content content) const;

    const Content& content() const { return content_; }
    const nlohmann::ordered_json& unknownMembers() const { return unknownMembers_; }

    // A typed message cut to kMaxMessageLength code points, never inside a character's bytes.
    static std::string fittedMessage(std::string_view typed);

private:
    Content content_;
    nlohmann::ordered_json unknownMembers_;
};

}  // namespace pacelark
