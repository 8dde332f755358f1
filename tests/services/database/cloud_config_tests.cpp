// The cloud connection set up in the app: reading a pasted web-app configuration, keeping it in
// the user's config folder, and which database the app opens with it.
#include "database_test_support.h"
#include "services/cloud_setup/cloud_config_file.h"
#include "services/cloud_setup/cloud_config_text.h"
#include "services/cloud_setup/configured_database.h"
#include "services/cloud_setup/connection_check.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/open_database.h"
#include "support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <sys/stat.h>

namespace pacelark::testing {
namespace {

using cloud_setup::CloudConfigError;
using db::CloudOptions;
using cloud_setup::parseCloudConfigText;

constexpr const char* kApiKey = "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY";

const char* const kConsoleSnippet = R"(// Your web app's Firebase configuration
// For Firebase JS SDK v7.20.0 and later, measurementId is optional
const firebaseConfig = {
  apiKey: "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY",
  authDomain: "stage-timer-42.firebaseapp.com",
  projectId: "stage-timer-42",
  storageBucket: "stage-timer-42.appspot.com",
  messagingSenderId: "1046372830121",
  appId: "1:1046372830121:web:4b1d7c3e55c1b2a0",
  measurementId: "G-7Q2XKJ4Z9P"
};)";

TEST(CloudConfigText, ReadsEveryFormAConsoleShowsOrAUserPastes)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case accepted[] = {
        {"the console's whole snippet", kConsoleSnippet},
        {"the object alone", R"({ apiKey: "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY", projectId: "stage-timer-42" })"},
        {"quoted keys, JSON style", R"({"apiKey": "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY", "projectId": "stage-timer-42"})"},
        {"single quotes and a trailing comma", "{ 'apiKey': 'AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY',\n projectId: 'stage-timer-42', }"},
        {"let, no semicolon, block comment", "let cfg = /* mine */ {projectId:\"stage-timer-42\",apiKey:\"AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY\"}"},
        {"Windows line ends", "var c = {\r\n  projectId: \"stage-timer-42\",\r\n  apiKey: \"AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY\"\r\n};\r\n"},
    };
    for (const auto& [name, text] : accepted) {
        SCOPED_TRACE(name);
        const auto pasted = parseCloudConfigText(text);
        EXPECT_EQ(pasted.options.projectId, "stage-timer-42");
        EXPECT_EQ(pasted.options.apiKey, kApiKey);
        EXPECT_TRUE(pasted.ignoredKeys.empty());
    }
    const auto full = parseCloudConfigText(kConsoleSnippet).options;
    EXPECT_EQ(full.authDomain, "stage-timer-42.firebaseapp.com");
    EXPECT_EQ(full.storageBucket, "stage-timer-42.appspot.com");
    EXPECT_EQ(full.messagingSenderId, "1046372830121");
    EXPECT_EQ(full.appId, "1:1046372830121:web:4b1d7c3e55c1b2a0");
    EXPECT_EQ(full.measurementId, "G-7Q2XKJ4Z9P");
}

TEST(CloudConfigText, IgnoresAndListsKeysThatAreNotAmongTheSevenOptions)
{
    const auto pasted = parseCloudConfigText(R"({
        projectId: "stage-timer-42",
        databaseURL: "https://stage-timer-42.firebaseio.com",
        "__proto__": "x",
        databaseURL: "again",
        constructor: "y",
    })");
    EXPECT_EQ(pasted.options.projectId, "stage-timer-42");
    EXPECT_EQ(pasted.ignoredKeys, (std::vector<std::string>{"databaseURL", "__proto__", "constructor"}));
}

TEST(CloudConfigFile, KeepsTheOptionsForTheUserOnlyAndReadsThemBack)
{
    const QString path = freshTempDir() + "/config/pacelark/cloud-connection.json";
    EXPECT_EQ(cloud_setup::readCloudConfigFile(path), std::nullopt);
    const CloudOptions options = parseCloudConfigText(kConsoleSnippet).options;
    cloud_setup::writeCloudConfigFile(path, options);

    struct stat info{};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFileInfo(path).absolutePath().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "a folder it made is the user's only";
    EXPECT_EQ(cloud_setup::readCloudConfigFile(path), options);
    EXPECT_EQ(QFileInfo(path).absoluteDir().entryList(QDir::Files).size(), 1) << "no temporary file is left";

    CloudOptions other;
    other.projectId = "other-project";
    cloud_setup::writeCloudConfigFile(path, other);
    EXPECT_EQ(cloud_setup::readCloudConfigFile(path), other) << "replaced whole";

    cloud_setup::removeCloudConfigFile(path);
    EXPECT_EQ(cloud_setup::readCloudConfigFile(path), std::nullopt);
    cloud_setup::removeCloudConfigFile(path);  // removing nothing is fine

    CloudOptions bad;
    bad.projectId = "../x";
    EXPECT_THROW(cloud_setup::writeCloudConfigFile(path, bad), CloudConfigError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(CloudConfigFile, ADamagedFileIsAnErrorNotAConnection)
{
    const QString path = freshTempDir() + "/cloud-connection.json";
    for (const char* text : {"not json", "[]", R"({"projectId": 7})", R"({"projectId": "../../etc"})", R"({"apiKey": "k"})"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_THROW(cloud_setup::readCloudConfigFile(path), CloudConfigError) << text;
    }
}

TEST(DatabaseSelection, TheEmulatorThenTheStoredThenTheBuildOptionsThenTheEmbeddedDatabase)
{
    CloudOptions build;
    build.projectId = "built-in-project";
    CloudOptions stored;
    stored.projectId = "stored-project";
    using Kind = db::DatabaseInUse::Kind;
    struct Case {
        const char* name;
        CloudOptions build;
        std::optional<CloudOptions> stored;
        std::optional<std::string> emulator;
        Kind kind;
        std::string project;
        bool fromStored;
    };
    const Case cases[] = {
        {"nothing configured", {}, std::nullopt, std::nullopt, Kind::embedded, "", false},
        {"the build's project", build, std::nullopt, std::nullopt, Kind::cloud, "built-in-project", false},
        {"stored over the build", build, stored, std::nullopt, Kind::cloud, "stored-project", true},
        {"stored without build options", {}, stored, std::nullopt, Kind::cloud, "stored-project", true},
        {"the emulator over both", build, stored, "127.0.0.1:8080", Kind::emulator, "stored-project", true},
        {"the emulator alone", {}, std::nullopt, "127.0.0.1:8080", Kind::emulator, db::kEmulatorProjectId, false},
        {"an empty stored set counts as none", build, CloudOptions{}, std::nullopt, Kind::cloud, "built-in-project", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto selection = db::selectDatabase(c.build, c.stored, c.emulator);
        EXPECT_EQ(selection.inUse.kind, c.kind);
        EXPECT_EQ(selection.inUse.projectId, c.project);
        EXPECT_EQ(selection.inUse.fromStoredConfiguration, c.fromStored);
        EXPECT_EQ(selection.emulatorHost, c.emulator);
    }
}

TEST(DatabaseSelection, AtStartTheStoredConnectionIsOpenedAndADamagedOneIsPassedOver)
{
    if (cloud_setup::buildCloudOptions().anySet())
        GTEST_SKIP() << "this build names a cloud project";
    ::unsetenv("FIRESTORE_EMULATOR_HOST");
    const QString path = cloud_setup::cloudConfigFilePath();
    ASSERT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    CloudOptions stored;
    stored.projectId = "stored-project";
    cloud_setup::writeCloudConfigFile(path, stored);
    {
        auto opened = cloud_setup::openConfiguredDatabase();
        EXPECT_TRUE(dynamic_cast<db::firestore::FirestoreDatabase*>(opened.database.get()));
        EXPECT_EQ(opened.inUse.kind, db::DatabaseInUse::Kind::cloud);
        EXPECT_EQ(opened.inUse.projectId, "stored-project");
    }
    {
        ::setenv("FIRESTORE_EMULATOR_HOST", "127.0.0.1:1", 1);
        auto opened = cloud_setup::openConfiguredDatabase();
        ::unsetenv("FIRESTORE_EMULATOR_HOST");
        EXPECT_EQ(opened.inUse.kind, db::DatabaseInUse::Kind::emulator);
        EXPECT_EQ(opened.inUse.projectId, "stored-project");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ broken");
    file.close();
    auto opened = cloud_setup::openConfiguredDatabase();
    EXPECT_EQ(opened.inUse.kind, db::DatabaseInUse::Kind::embedded);
    EXPECT_FALSE(opened.inUse.storedConfigurationProblem.empty());
    cloud_setup::removeCloudConfigFile(path);
}

TEST(ConnectionCheck, ReadsFromTheEmulatorAndCallsAClosedPortUnreachable)
{
    CloudOptions options;
    options.projectId = uniqueProjectId();
    using Result = cloud_setup::ConnectionCheck::Result;
    const auto reached = runTask(cloud_setup::checkCloudConnection(options, sharedEmulator().hostPort()));
    EXPECT_TRUE(reached.ok()) << static_cast<int>(reached.result);
    EXPECT_EQ(reached.projectId, options.projectId);

    // Port 1 on loopback: nothing listens, the connection is refused at once.
    const auto refused = runTask(cloud_setup::checkCloudConnection(options, "127.0.0.1:1"));
    EXPECT_EQ(refused.result, Result::unreachable);

    // A read that never ends: the timeout answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.serverPort());
    const auto timedOut = runTask(cloud_setup::checkCloudConnection(options, silentAddress, std::chrono::milliseconds(300)));
    EXPECT_EQ(timedOut.result, Result::unreachable);

    CloudOptions bad;
    bad.projectId = "Not Valid";
    const auto rejected = runTask(cloud_setup::checkCloudConnection(bad, std::nullopt));
    EXPECT_EQ(rejected.result, Result::badConfiguration);
    ASSERT_TRUE(rejected.problem);
    EXPECT_EQ(rejected.problem->kind, cloud_setup::CloudConfigProblem::Kind::notAProjectId);
}

}  // namespace
}  // namespace pacelark::testing
