#pragma once

#include <QUrl>

#include <array>
#include <memory>

namespace pacelark {

// The moments a timer chimes at.
enum class ChimeKind { wrapUp, zero };

// Plays the short sounds that mark a timer's wrap-up and zero. Called on the UI thread.
class ChimePlayer {
public:
    virtual ~ChimePlayer() = default;
    // Starts the chime of `kind` without waiting for it. `volume` runs from 0 (silent) to 1 (full)
    // on the scale of loudness as heard. Where no sound can be made, plays nothing.
    virtual void play(ChimeKind kind, double volume) = 0;

    // The player in use: the toolkit's sound effects while the application object lives, a silent
    // one before and after it.
    static ChimePlayer& instance();
    // Replaces the player (nullptr restores the toolkit's), as tests do so that nothing sounds.
    static void setInstance(ChimePlayer* player);
};

// Plays the chimes with the toolkit's sound effects on the default audio output. A sound is
// loaded at its first play, not before; with no audio output, or a sound that cannot be loaded,
// it plays nothing and says nothing.
class SoundEffectChimePlayer final : public ChimePlayer {
public:
    SoundEffectChimePlayer();
    ~SoundEffectChimePlayer() override;

    void play(ChimeKind kind, double volume) override;
    // Whether one of the chimes is sounding now.
    bool isPlaying() const;

    // Where the chime of `kind` is stored (a resource compiled in).
    static QUrl source(ChimeKind kind);

private:
    class Sound;
    std::array<std::unique_ptr<Sound>, 2> sounds_;
};

}  // namespace pacelark
