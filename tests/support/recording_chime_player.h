#pragma once

#include "services/platform/chime_player.h"
#include "utils/clock.h"

#include <vector>

namespace pacelark::testing {

// Stands in for the player while it lives, so that tests never make a sound: records each
// chime with the time it was asked for.
class RecordingChimePlayer final : public ChimePlayer {
public:
    struct Played {
        ChimeKind kind;
        double volume;
        Instant at;
    };

    RecordingChimePlayer() { ChimePlayer::setInstance(this); }
    ~RecordingChimePlayer() override { ChimePlayer::setInstance(nullptr); }
    RecordingChimePlayer(const RecordingChimePlayer&) = delete;
    RecordingChimePlayer& operator=(const RecordingChimePlayer&) = delete;

    void play(ChimeKind kind, double volume) override { played.push_back({kind, volume, clock::now()}); }

    std::vector<Played> played;
};

}  // namespace pacelark::testing
