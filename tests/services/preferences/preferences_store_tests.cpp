#include "services/preferences/file_persister.h"
#include "services/preferences/preferences_store.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::freshTempDir;
using pacelark::testing::runTask;

namespace {

std::shared_ptr<PreferencesStore> openAt(const QString& file)
{
    return runTask(PreferencesStore::open(std::make_unique<FilePersister>(file)));
}

}  // namespace

TEST(PreferencesStore, ValuesSurviveReopeningAndReadsComeFromMemory)
{
    const QString file = freshTempDir() + "/prefs/preferences.json";
    auto store = openAt(file);
    EXPECT_EQ(store->getString("missing"), std::nullopt);
    auto pending = store->setString("theme_mode", "dark");
    EXPECT_EQ(store->getString("theme_mode"), "dark") << "the copy changes when the write starts";
    runTask(std::move(pending));
    runTask(store->setStringList("importedSchedules", {"{\"a\":1}", "{}"}));
    runTask(store->setString("theme_mode", "light"));

    auto reopened = openAt(file);
    EXPECT_EQ(reopened->getString("theme_mode"), "light");
    EXPECT_EQ(reopened->getStringList("importedSchedules"), (std::vector<std::string>{"{\"a\":1}", "{}"}));
    EXPECT_EQ(reopened->getString("importedSchedules"), std::nullopt) << "a list is not a text";
}

TEST(PreferencesStore, TwoStoresWritingDifferentKeysLoseNeither)
{
    const QString file = freshTempDir() + "/preferences.json";
    auto first = openAt(file);
    auto second = openAt(file);
    for (int i = 0; i < 20; ++i) {
        auto a = first->setString("first", std::to_string(i));
        auto b = second->setString("second", std::to_string(i));
        runTask(std::move(a));
        runTask(std::move(b));
    }
    auto reopened = openAt(file);
    EXPECT_EQ(reopened->getString("first"), "19");
    EXPECT_EQ(reopened->getString("second"), "19");
}

TEST(PreferencesStore, DamagedFileFailsToOpen)
{
    const QString dir = freshTempDir();
    QFile f(dir + "/preferences.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    EXPECT_THROW(openAt(dir + "/preferences.json"), PreferencesError);
}

TEST(PreferencesStore, AFileNestedWithoutBoundIsDamagedAndNeverRewritten)
{
    const QString file = freshTempDir() + "/preferences.json";
    const QByteArray text = "{\"theme_mode\":\"dark\",\"x\":" + QByteArray(200000, '[') + QByteArray(200000, ']') + "}";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    EXPECT_THROW(openAt(file), PreferencesError);
    // Rewriting walks every value: it must refuse, not run out of stack.
    EXPECT_THROW(FilePersister(file).write("theme_mode", "light"), PreferencesError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);
}
