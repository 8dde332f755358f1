#include "services/preferences/file_persister.h"
#include "services/preferences/preferences_store.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <set>

using namespace pacelark;

// A writer process killed at random moments leaves a file that loads with every key it had,
// each holding one of the values that was written to it.
TEST(PreferencesCrashSafety, KilledWriterLeavesEveryKeyWithAnOldOrNewValue)
{
    const QString file = pacelark::testing::freshTempDir() + "/preferences.json";
    {
        auto seed = pacelark::testing::runTask(PreferencesStore::open(std::make_unique<FilePersister>(file)));
        pacelark::testing::runTask(seed->setString("untouched", "kept"));
    }
    std::set<std::string> keysSeen;
    for (int round = 0; round < 25; ++round) {
        QProcess writer;
        writer.start(PREFS_WRITER_PATH, {file, "k"});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(10000));
        QThread::msleep(QRandomGenerator::global()->bounded(1, 40));
        writer.kill();
        writer.waitForFinished();

        auto store = pacelark::testing::runTask(PreferencesStore::open(std::make_unique<FilePersister>(file)));
        EXPECT_EQ(store->getString("untouched"), "kept") << "round " << round;
        for (int k = 0; k < 5; ++k) {
            const std::string key = "k" + std::to_string(k);
            const auto text = store->getString(key);
            const auto list = store->getStringList(key);
            if (!text && !list) {
                EXPECT_EQ(keysSeen.count(key), 0u) << key << " vanished in round " << round;
                continue;
            }
            keysSeen.insert(key);
            const std::string value = text ? *text : list->front();
            EXPECT_EQ(value.rfind("k:", 0), 0u) << "unexpected value " << value;
            if (list) {
                EXPECT_EQ(list->size(), 2u);
            }
        }
    }
    EXPECT_FALSE(keysSeen.empty()) << "the writer never got a write through";
}
