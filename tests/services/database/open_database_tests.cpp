/*
 * Checks which backend a set of cloud options, an emulator address and a file path lead to,
 * reading the choice off the returned object with dynamic_cast. The first test hands these inputs
 * straight to db::openDatabase; the others go through cloud_setup::openConfiguredDatabase, where
 * the address comes from FIRESTORE_EMULATOR_HOST. That variable is shared by the whole process, so
 * it has to be cleared before a test that expects the embedded file.
 */
#include "database_test_support.h"
#include "services/cloud_setup/configured_database.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/open_database.h"
#include "services/database/sqlite/sqlite_database.h"
#include "support/temp_dirs.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace pacelark::testing {
namespace {

using db::CloudOptions;

TEST(OpenDatabase, PicksTheBackendFromTheOptionsAndTheEmulatorAddress)
{
    CloudOptions cloud;
    cloud.projectId = "pacelark-prod";
    cloud.appId = "1:123:web:abc";
    // A key without a project id must be refused, not treated as if no cloud were configured.
    CloudOptions keyOnly;
    keyOnly.apiKey = "secret-key";
    const QString file = freshTempDir() + "/documents.sqlite3";

    auto embedded = db::openDatabase({}, std::nullopt, file);
    EXPECT_TRUE(dynamic_cast<db::SqliteDatabase*>(embedded.get()));
    EXPECT_TRUE(QFileInfo::exists(file));
    // Opening a cloud client connects to nothing yet.
    EXPECT_TRUE(dynamic_cast<db::firestore::FirestoreDatabase*>(db::openDatabase(cloud, std::nullopt).get()));
    // An emulator address is enough by itself, with no project id in the options.
    EXPECT_TRUE(dynamic_cast<db::firestore::FirestoreDatabase*>(db::openDatabase({}, "127.0.0.1:8080").get()));
    EXPECT_TRUE(dynamic_cast<db::firestore::FirestoreDatabase*>(db::openDatabase(cloud, "[::1]:8080").get()));

    struct Failure {
        CloudOptions options;
        std::optional<std::string> emulator;
        std::string setting;  // the setting the failure names
    };
    CloudOptions badProject;
    badProject.projectId = "a/b";
    const std::string project = db::kProjectIdSetting;
    const std::string host = db::kEmulatorHostSetting;
    // A valid emulator address does not excuse bad options: keyOnly and badProject fail on the
    // project id with or without one. The host rows lack a port, use port 0, lack a host or carry
    // a path.
    for (const auto& [options, emulator, setting] :
         {Failure{keyOnly, std::nullopt, project}, Failure{keyOnly, "localhost:8080", project},
          Failure{{}, "localhost", host}, Failure{{}, "localhost:0", host}, Failure{{}, ":8080", host},
          Failure{{}, "host:80/path", host}, Failure{badProject, std::nullopt, project},
          Failure{badProject, "localhost:8080", project}}) {
        try {
            // A usable file is passed as well, so falling back to the embedded database would
            // reach ADD_FAILURE.
            db::openDatabase(options, emulator, file);
            ADD_FAILURE() << "opened with emulator " << emulator.value_or("none");
        } catch (const db::CloudSettingError& error) {
            EXPECT_EQ(error.code(), db::ErrorCode::InvalidArgument);
            EXPECT_EQ(error.setting(), setting) << emulator.value_or("none");
            EXPECT_EQ(std::string(error.what()).find("secret-key"), std::string::npos);
        }
    }
}

TEST(OpenDatabase, WithoutACloudProjectTheAppUsesTheEmbeddedFileInItsDataFolder)
{
    if (cloud_setup::buildCloudOptions().anySet())
        GTEST_SKIP() << "this build names a cloud project";
    ::unsetenv("FIRESTORE_EMULATOR_HOST");
    auto database = cloud_setup::openConfiguredDatabase().database;
    ASSERT_TRUE(dynamic_cast<db::SqliteDatabase*>(database.get()));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_TRUE(QFileInfo::exists(folder + "/documents.sqlite3"));
}

TEST(OpenDatabase, TheEmulatorAddressFromTheEnvironmentSelectsTheCloudClient)
{
    // A pointer, because the reference is obtained inside the try but needed after it; GTEST_FAIL
    // returns, so it is set from there on.
    EmulatorProcess* emulator = nullptr;
    try {
        emulator = &sharedEmulator();
    } catch (const std::exception& error) {
        GTEST_FAIL() << error.what();
    }
    ::setenv("FIRESTORE_EMULATOR_HOST", emulator->hostPort().c_str(), 1);
    auto database = cloud_setup::openConfiguredDatabase().database;
    ::unsetenv("FIRESTORE_EMULATOR_HOST");
    ASSERT_TRUE(dynamic_cast<db::firestore::FirestoreDatabase*>(database.get()));
    // Opening connects to nothing, so only this round trip shows that the address leads to the
    // emulator.
    runTask(database->set(doc("controllers/abc123"), {{"duration", 7}}));
    EXPECT_EQ(runTask(database->get(doc("controllers/abc123"))), db::Json({{"duration", 7}}));
}

}  // namespace
}  // namespace pacelark::testing
