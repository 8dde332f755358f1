// The chimes through the toolkit's sound effects: the sounds are compiled in and load, and a
// machine without an audio output (a server, CI) gets silence rather than a crash or a wait.
#include "services/platform/chime_player.h"
#include "support/event_loop.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::waitUntil;

TEST(SoundEffectChimePlayer, EachChimeIsASmallCompiledInSoundThatLoads)
{
    const struct {
        ChimeKind kind;
        double seconds;
    } chimes[] = {{ChimeKind::wrapUp, 0.6}, {ChimeKind::zero, 0.9}};
    for (const auto& chime : chimes) {
        const QUrl source = SoundEffectChimePlayer::source(chime.kind);
        SCOPED_TRACE(source.toString().toStdString());
        QFile file(":" + source.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray wav = file.readAll();
        ASSERT_GE(wav.size(), 44);
        EXPECT_LT(wav.size(), 100 * 1024);
        const auto word = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto number = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        EXPECT_EQ(word(22), 1) << "channels";
        EXPECT_EQ(number(24), 44100u) << "sample rate";
        EXPECT_EQ(word(34), 16) << "bits";
        EXPECT_NEAR(number(40) / 2 / 44100.0, chime.seconds, 0.01) << "length";

        // Loading decodes without an audio output; nothing plays.
        QSoundEffect effect;
        effect.setSource(source);
        ASSERT_TRUE(waitUntil([&] { return effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error; }));
        EXPECT_EQ(effect.status(), QSoundEffect::Ready);
    }
}

TEST(SoundEffectChimePlayer, WithoutAnAudioOutputPlaysNothingAndReturnsAtOnce)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio output, and a test never makes a sound";

    auto* player = dynamic_cast<SoundEffectChimePlayer*>(&ChimePlayer::instance());
    ASSERT_NE(player, nullptr) << "the toolkit's player is the one in use by default";
    QElapsedTimer elapsed;
    elapsed.start();
    for (double volume : {1.0, 0.5, 0.0})
        for (ChimeKind kind : {ChimeKind::wrapUp, ChimeKind::zero, ChimeKind::wrapUp})
            player->play(kind, volume);
    EXPECT_LT(elapsed.elapsed(), 1000);
    // With no output the toolkit would report a sound effect as playing into nothing.
    EXPECT_FALSE(waitUntil([&] { return player->isPlaying(); }, 500ms));
}
