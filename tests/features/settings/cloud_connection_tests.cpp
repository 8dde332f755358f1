// The cloud connection section of the settings and its dialog: which database is in use, a
// pasted configuration read as it is typed, tried with a real read before it is stored, the
// stored connection cleared, and the restart that applies a change.
#include "emulator_process.h"
#include "features/core/app_scope.h"
#include "services/app_info/app_info.h"
#include "services/cloud_setup/configured_database.h"
#include "services/providers/default_database.h"
#include "services/cloud_setup/cloud_config_file.h"
#include "services/platform/app_restart.h"
#include "support/event_loop.h"
#include "support/qml_scene.h"
#include "support/recording_navigation.h"
#include "themes/memory_preferences.h"

#include <QFileInfo>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <cstdlib>

namespace pacelark {
namespace {

using testing::QmlScene;
using testing::waitUntil;

class RecordingRestart final : public AppRestart {
public:
    void restart() override { ++restarts; }
    int restarts = 0;
};

const char* const kPasted = R"(const firebaseConfig = {
  apiKey: "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY",
  authDomain: "stage-timer-42.firebaseapp.com",
  databaseURL: "https://stage-timer-42.firebaseio.com",
  projectId: "stage-timer-42",
  appId: "1:1046372830121:web:4b1d7c3e55c1b2a0"
};)";

struct CloudSettings {
    // Over a run whose database is `inUse`.
    explicit CloudSettings(db::DatabaseInUse used = {}) : inUse(std::move(used))
    {
        AppScope::install(&container, &navigation);
        scene = std::make_unique<QmlScene>("SettingsPage { anchors.fill: parent }", QSize(640, 1000));
    }
    ~CloudSettings()
    {
        scene.reset();
        AppScope::install(nullptr, nullptr);
        ::unsetenv("FIRESTORE_EMULATOR_HOST");
        cloud_setup::removeCloudConfigFile(cloud_setup::cloudConfigFilePath());
    }
    QString tileText() const
    {
        QQuickItem* tile = scene->find("cloudConnectionTile");
        for (QQuickItem* child : scene->items()) {
            if (child->objectName() == "tileSubtitle" && tile->isAncestorOf(child))
                return child->property("text").toString();
        }
        return "<none>";
    }
    QObject* dialog() const
    {
        QObject* found = scene->find<QObject>("cloudConnectionDialog");
        return found && found->property("opened").toBool() ? found : nullptr;
    }
    void openDialog() const
    {
        scene->click(scene->find("cloudConnectionTile"));
        ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    }
    QString shown(const char* name) const { return scene->find(name)->property("text").toString(); }
    // The dialog's buttons, left to right.
    QStringList buttons() const
    {
        std::vector<std::pair<qreal, QString>> found;
        for (QQuickItem* item : scene->items()) {
            if (item->objectName().startsWith("dialogButton_") && item->isVisible())
                found.emplace_back(item->mapToScene({0, 0}).x(), item->property("text").toString());
        }
        std::sort(found.begin(), found.end());
        QStringList labels;
        for (const auto& [x, label] : found)
            labels << label;
        return labels;
    }
    void press(const QString& label) const { scene->click(scene->find(("dialogButton_" + label).toUtf8().constData())); }

    std::shared_ptr<PreferencesStore> store = testing::openMemoryStore({}, nullptr);
    std::shared_ptr<RecordingRestart> restart = std::make_shared<RecordingRestart>();
    db::DatabaseInUse inUse;
    state::Container container{{
        state::overrideWithValue(sharedPrefsProvider, store),
        state::overrideWithValue(defaultDatabaseProvider, RunDatabase{nullptr, inUse}),
        state::overrideWithValue(packageInfoProvider, AppInfo{"1.0.0", "1"}),
        state::overrideWithValue(appRestartProvider, std::shared_ptr<AppRestart>(restart)),
    }};
    testing::RecordingNavigation navigation;
    std::unique_ptr<QmlScene> scene;
};

TEST(CloudConnectionSettings, APastedConfigurationIsReadTriedStoredAndAppliedByARestart)
{
    if (cloud_setup::buildCloudOptions().anySet())
        GTEST_SKIP() << "this build names a cloud project";
    // As in development: the app runs on an emulator (which then also takes the test read).
    testing::EmulatorProcess emulator;
    const QString host = QString::fromStdString(emulator.hostPort());
    ::setenv("FIRESTORE_EMULATOR_HOST", emulator.hostPort().c_str(), 1);
    db::DatabaseInUse inUse;
    inUse.kind = db::DatabaseInUse::Kind::emulator;
    inUse.projectId = db::kEmulatorProjectId;
    inUse.emulatorHost = emulator.hostPort();
    CloudSettings settings(inUse);
    EXPECT_EQ(settings.tileText(), "pacelark-dev (emulator at " + host + ")");
    settings.openDialog();
    EXPECT_EQ(settings.shown("cloudInUse"), "In use: pacelark-dev (emulator at " + host + ")");
    EXPECT_EQ(settings.buttons(), (QStringList{"Cancel", "Test and save"}));

    QQuickItem* field = settings.scene->find("cloudConfigField");
    field->setProperty("text", "{ apiKey: \"AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY\" }");
    EXPECT_EQ(settings.shown("cloudConfigReading"), "The configuration has no projectId.");
    settings.press("Test and save");
    testing::drainEvents();
    EXPECT_FALSE(QFileInfo::exists(cloud_setup::cloudConfigFilePath())) << "nothing unreadable is tried or stored";

    field->setProperty("text", kPasted);
    EXPECT_EQ(settings.shown("cloudConfigReading"),
              "Project stage-timer-42 · API key AIza…BWY\nIgnored: databaseURL");
    settings.press("Test and save");
    ASSERT_TRUE(waitUntil([&] { return settings.buttons() == QStringList{"Later", "Restart now"}; }));
    EXPECT_EQ(settings.shown("cloudCheckOutcome"), "Connected to project “stage-timer-42”. Saved.");
    const auto stored = cloud_setup::readCloudConfigFile(cloud_setup::cloudConfigFilePath());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->projectId, "stage-timer-42");
    EXPECT_EQ(stored->apiKey, "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY");
    EXPECT_EQ(settings.tileText(), "pacelark-dev (emulator at " + host + ")\nAfter a restart: stage-timer-42 (emulator at "
                                       + host + ")");
    for (QQuickItem* item : settings.scene->items())
        EXPECT_FALSE(item->property("text").toString().contains("9tSrke72Pou") && item != field)
            << "the API key is shown whole by " << item->objectName().toStdString();

    settings.press("Restart now");
    EXPECT_EQ(settings.restart->restarts, 1);
}

TEST(CloudConnectionSettings, AConnectionThatCannotBeReadIsNotStored)
{
    CloudSettings settings;
    // Nothing listens on port 1: the read is refused at once.
    ::setenv("FIRESTORE_EMULATOR_HOST", "127.0.0.1:1", 1);
    settings.openDialog();
    settings.scene->find("cloudConfigField")->setProperty("text", kPasted);
    settings.press("Test and save");
    ASSERT_TRUE(waitUntil([&] { return settings.shown("cloudCheckOutcome").contains("could not be reached"); }));
    EXPECT_FALSE(QFileInfo::exists(cloud_setup::cloudConfigFilePath()));
    EXPECT_EQ(settings.buttons(), (QStringList{"Cancel", "Test and save"})) << "the user can correct and try again";
}

TEST(CloudConnectionSettings, TheStoredConnectionIsShownMaskedAndCanBeCleared)
{
    if (cloud_setup::buildCloudOptions().anySet())
        GTEST_SKIP() << "this build names a cloud project";
    db::CloudOptions options;
    options.projectId = "stage-timer-42";
    options.apiKey = "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY";
    cloud_setup::writeCloudConfigFile(cloud_setup::cloudConfigFilePath(), options);
    db::DatabaseInUse inUse;
    inUse.kind = db::DatabaseInUse::Kind::cloud;
    inUse.projectId = "stage-timer-42";
    inUse.fromStoredConfiguration = true;

    CloudSettings settings(inUse);
    EXPECT_EQ(settings.tileText(), "stage-timer-42");
    settings.openDialog();
    EXPECT_EQ(settings.shown("cloudStored"), "Stored: Project stage-timer-42 · API key AIza…BWY");
    EXPECT_EQ(settings.buttons(), (QStringList{"Clear", "Cancel", "Test and save"}));
    settings.press("Clear");
    ASSERT_TRUE(waitUntil([&] { return settings.buttons() == QStringList{"Later", "Restart now"}; }));
    EXPECT_FALSE(QFileInfo::exists(cloud_setup::cloudConfigFilePath()));
    EXPECT_EQ(settings.tileText(), "stage-timer-42\nAfter a restart: This computer only");
}

}  // namespace
}  // namespace pacelark
