#pragma once

#include "services/platform/chime_player.h"
#include "services/preferences/chime_settings.h"
#include "utils/clock.h"
#include "utils/one_shot_timer.h"

#include <array>
#include <memory>
#include <optional>

namespace pacelark {

// Chimes at one timer's wrap-up and zero, at those instants exactly: a one-shot timer for each,
// no polling. Its owner tells it the timer's instants again whenever the timer changes. Plays
// through ChimePlayer::instance(). UI thread only.
class ChimeSchedule {
public:
    // A followed instant that passed less than this ago chimes at once: the timer just crossed it.
    // One further back never chimes, so opening a page mid-timer is quiet.
    static constexpr Duration kJustPassed = std::chrono::milliseconds(500);
    // A chime whose timer fires later than this after its instant (the computer slept through
    // it) is left out.
    static constexpr Duration kLateLimit = std::chrono::seconds(2);

    explicit ChimeSchedule(ChimeSettings settings);
    ChimeSchedule(const ChimeSchedule&) = delete;
    ChimeSchedule& operator=(const ChimeSchedule&) = delete;

    // Whether the chimes sound and how loud, as they are when a chime is due.
    void setSettings(const ChimeSettings& settings) { settings_ = settings; }

    // The instants at which the followed timer reaches its wrap-up and zero; nullopt where it has
    // none or is not running. An instant followed again is left as it is: each chimes at most
    // once. A changed instant is scheduled anew.
    void follow(std::optional<Instant> wrapUpAt, std::optional<Instant> zeroAt);

private:
    struct Moment {
        std::optional<Instant> at;
        // The instant that last chimed or was let pass, so that following it again stays quiet.
        std::optional<Instant> done;
        std::unique_ptr<OneShotTimer> timer;
    };

    void followMoment(ChimeKind kind, std::optional<Instant> at);
    void arm(ChimeKind kind);
    void due(ChimeKind kind);
    void chime(ChimeKind kind);
    Moment& moment(ChimeKind kind) { return moments_[static_cast<std::size_t>(kind)]; }

    ChimeSettings settings_;
    std::array<Moment, 2> moments_;
};

}  // namespace pacelark
