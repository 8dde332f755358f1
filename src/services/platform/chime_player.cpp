#include "services/platform/chime_player.h"

#include <QAudio>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>

#include <algorithm>
#include <optional>
#include <utility>

namespace pacelark {
namespace {

class SilentChimePlayer final : public ChimePlayer {
public:
    void play(ChimeKind, double) override {}
};

ChimePlayer*& replacement()
{
    static ChimePlayer* player = nullptr;
    return player;
}

std::unique_ptr<ChimePlayer>& ownPlayer()
{
    static std::unique_ptr<ChimePlayer> player;
    return player;
}

}  // namespace

ChimePlayer& ChimePlayer::instance()
{
    if (replacement())
        return *replacement();
    auto& own = ownPlayer();
    if (!own) {
        static SilentChimePlayer silent;
        // Sound effects need the application's event loop, and must go before it does.
        if (!QCoreApplication::instance())
            return silent;
        own = std::make_unique<SoundEffectChimePlayer>();
        qAddPostRoutine([] { ownPlayer().reset(); });
    }
    return *own;
}

void ChimePlayer::setInstance(ChimePlayer* player)
{
    replacement() = player;
}

// One chime's sound effect, loaded when it is made. A play asked for while it loads starts once
// it is loaded; a sound that cannot be loaded stays silent.
class SoundEffectChimePlayer::Sound {
public:
    explicit Sound(ChimeKind kind)
    {
        QObject::connect(&effect_, &QSoundEffect::statusChanged, [this] { loaded(); });
        effect_.setSource(source(kind));
    }

    void play(const QAudioDevice& output, double volume)
    {
        if (effect_.audioDevice() != output)
            effect_.setAudioDevice(output);
        switch (effect_.status()) {
        case QSoundEffect::Ready:
            start(volume);
            break;
        case QSoundEffect::Error:
            break;
        case QSoundEffect::Null:
        case QSoundEffect::Loading:
            waiting_ = volume;
            break;
        }
    }

    bool isPlaying() const { return effect_.isPlaying(); }

private:
    void loaded()
    {
        const auto volume = std::exchange(waiting_, std::nullopt);
        if (volume && effect_.status() == QSoundEffect::Ready)
            start(*volume);
    }

    void start(double volume)
    {
        // The slider's steps should sound even, so the level heard maps to the effect's gain.
        effect_.setVolume(QAudio::convertVolume(static_cast<float>(volume), QAudio::LogarithmicVolumeScale,
                                                QAudio::LinearVolumeScale));
        effect_.play();
    }

    QSoundEffect effect_;
    std::optional<double> waiting_;
};

SoundEffectChimePlayer::SoundEffectChimePlayer() = default;
SoundEffectChimePlayer::~SoundEffectChimePlayer() = default;

void SoundEffectChimePlayer::play(ChimeKind kind, double volume)
{
    if (!(volume > 0))
        return;
    // Without an output the toolkit would still "play" into nothing and complain about it.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return;
    auto& sound = sounds_[static_cast<std::size_t>(kind)];
    if (!sound)
        sound = std::make_unique<Sound>(kind);
    sound->play(output, std::min(volume, 1.0));
}

bool SoundEffectChimePlayer::isPlaying() const
{
    for (const auto& sound : sounds_) {
        if (sound && sound->isPlaying())
            return true;
    }
    return false;
}

QUrl SoundEffectChimePlayer::source(ChimeKind kind)
{
    switch (kind) {
    case ChimeKind::wrapUp:
        return QUrl(QStringLiteral("qrc:/sounds/chime_wrap_up.wav"));
    case ChimeKind::zero:
        return QUrl(QStringLiteral("qrc:/sounds/chime_zero.wav"));
    }
    return {};
}

}  // namespace pacelark
