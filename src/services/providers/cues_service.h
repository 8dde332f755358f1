#pragma once

#include "models/cues_model.h"
#include "state/state.h"

#include <memory>
#include <string>

namespace pacelark {

// The cues of another controller (message, flash, blackout, titles), followed live. Never an
// error: null until the document has been heard from (a reader treats it as the defaults, but
// knows it has no first snapshot yet); the defaults while it is missing; the last good cues
// when it is unreadable or refused (a cloud project whose rules predate cues). So a display of
// an older controller shows what it always showed.
class FollowedCues : public state::Notifier<MCuesPtr>, public std::enable_shared_from_this<FollowedCues> {
public:
    explicit FollowedCues(std::string controllerId) : controllerId_(std::move(controllerId)) {}
    MCuesPtr build() override;

private:
    void follow(MCuesPtr cues);
    std::string controllerId_;
};

using FollowedCuesProvider = state::NotifierProvider<FollowedCues>;
extern const state::Family<std::string, FollowedCuesProvider> followedCuesProvider;

}  // namespace pacelark
