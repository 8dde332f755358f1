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

using db::CloudConfigError;
using db::CloudOptions;
using db::parseCloudConfigText;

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

TEST(CloudConfigText, RejectsWhatIsNotAPlainConfigurationAndSaysWhy)
{
    struct Case {
        const char* name;
        std::string text;
        const char* said;  // part of the message
    };
    const Case rejected[] = {
        {"nothing", "  \n ", "Paste the web-app configuration"},
        {"no project id", R"({ apiKey: "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY" })", "no projectId"},
        {"empty project id", R"({ projectId: "" })", "no projectId"},
        {"upper case", R"({ projectId: "Stage-Timer" })", "“Stage-Timer” is not a project id"},
        {"too short", R"({ projectId: "abc" })", "is not a project id"},
        {"starts with a digit", R"({ projectId: "1stage-timer" })", "is not a project id"},
        {"ends with a hyphen", R"({ projectId: "stage-timer-" })", "is not a project id"},
        {"path segments", R"({ projectId: "stage/../../other" })", "is not a project id"},
        {"a resource name", R"({ projectId: "projects/x/databases" })", "is not a project id"},
        {"a number", R"({ projectId: "stage-timer-42", messagingSenderId: 1046372830121 })", "messagingSenderId must be a text in quotes"},
        {"code as a value", R"({ projectId: "stage-timer-42", apiKey: atob("QUl6YQ==") })", "apiKey must be a text in quotes"},
        {"concatenation", R"({ projectId: "stage-" + "timer" })", "Line 1: unexpected “+”"},
        {"a template", "{ projectId: `stage-timer-${x}` }", "unexpected “`”"},
        {"a variable", "const c = window.config;", "expected “{”"},
        {"code after it", std::string(kConsoleSnippet) + "\nconst app = initializeApp(firebaseConfig);", "Line 12: unexpected “const”"},
        {"a call", R"(initializeApp({ projectId: "stage-timer-42" }))", "expected “{” or “const firebaseConfig =”"},
        {"a nested object", R"({ projectId: "stage-timer-42", extra: { a: "b" } })", "extra must be a text in quotes"},
        {"twice", R"({ projectId: "stage-timer-42", projectId: "other-project" })", "projectId is given twice"},
        {"unclosed text", "{ projectId: \"stage-timer-42 }", "not closed"},
        {"unclosed object", R"({ projectId: "stage-timer-42")", "found the end of the text"},
        {"an escape that runs code in a browser", R"({ projectId: "stage\u002ftimer" })", "escape"},
        {"a control character", std::string("{ projectId: \"stage\x01timer\" }"), "control character"},
        {"spaces in a value", R"({ projectId: "stage-timer-42", authDomain: "a b" })", "authDomain is not a plain option"},
        {"an unclosed comment", "/* { projectId: \"stage-timer-42\" }", "comment is not closed"},
        {"JSON garbage", "]]]", "unexpected “]”"},
        {"too long", std::string(20000, ' ') + "{}", "too long"},
    };
    for (const auto& [name, text, said] : rejected) {
        SCOPED_TRACE(name);
        try {
            parseCloudConfigText(text);
            ADD_FAILURE() << "accepted";
        } catch (const CloudConfigError& error) {
            EXPECT_NE(std::string(error.what()).find(said), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).find("QUl6YQ"), std::string::npos);
        }
    }
}

TEST(CloudConfigText, NoMessageOrMaskShowsTheApiKeyWhole)
{
    EXPECT_EQ(db::maskedApiKey(kApiKey), "AIza…BWY");
    EXPECT_EQ(db::maskedApiKey("short"), "•••");
    EXPECT_EQ(db::maskedApiKey(""), "");
    // A key pasted where a name or a value belongs is cut short or not repeated.
    const std::string plainKey = "AIzaSyD9tSrke72PouQMnMXa7eZSW0jkFMBWYq";
    for (const std::string& text : {"{ \"" + plainKey + "\": \"x\", projectId: \"stage-timer-42\" }",
                                   "{ " + plainKey + ": \"x\", projectId: \"stage-timer-42\" }",
                                   "{ apiKey: " + plainKey + " }",
                                   "{ projectId: \"stage-timer-42\" " + plainKey + " }"}) {
        try {
            const auto pasted = parseCloudConfigText(text);
            ASSERT_EQ(pasted.ignoredKeys.size(), 1u);
            EXPECT_EQ(pasted.ignoredKeys[0].find(plainKey), std::string::npos) << pasted.ignoredKeys[0];
        } catch (const CloudConfigError& error) {
            EXPECT_EQ(std::string(error.what()).find(plainKey), std::string::npos) << error.what();
        }
    }
}

TEST(CloudConfigFile, KeepsTheOptionsForTheUserOnlyAndReadsThemBack)
{
    const QString path = freshTempDir() + "/config/pacelark/cloud-connection.json";
    EXPECT_EQ(db::readCloudConfigFile(path), std::nullopt);
    const CloudOptions options = parseCloudConfigText(kConsoleSnippet).options;
    db::writeCloudConfigFile(path, options);

    struct stat info{};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFileInfo(path).absolutePath().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "a folder it made is the user's only";
    EXPECT_EQ(db::readCloudConfigFile(path), options);
    EXPECT_EQ(QFileInfo(path).absoluteDir().entryList(QDir::Files).size(), 1) << "no temporary file is left";

    CloudOptions other;
    other.projectId = "other-project";
    db::writeCloudConfigFile(path, other);
    EXPECT_EQ(db::readCloudConfigFile(path), other) << "replaced whole";

    db::removeCloudConfigFile(path);
    EXPECT_EQ(db::readCloudConfigFile(path), std::nullopt);
    db::removeCloudConfigFile(path);  // removing nothing is fine

    CloudOptions bad;
    bad.projectId = "../x";
    EXPECT_THROW(db::writeCloudConfigFile(path, bad), CloudConfigError);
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
        EXPECT_THROW(db::readCloudConfigFile(path), CloudConfigError) << text;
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
    if (db::buildCloudOptions().anySet())
        GTEST_SKIP() << "this build names a cloud project";
    ::unsetenv("FIRESTORE_EMULATOR_HOST");
    const QString path = db::cloudConfigFilePath();
    ASSERT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    CloudOptions stored;
    stored.projectId = "stored-project";
    db::writeCloudConfigFile(path, stored);
    {
        auto opened = db::openConfiguredDatabase();
        EXPECT_TRUE(dynamic_cast<db::firestore::FirestoreDatabase*>(opened.database.get()));
        EXPECT_EQ(opened.inUse.kind, db::DatabaseInUse::Kind::cloud);
        EXPECT_EQ(opened.inUse.projectId, "stored-project");
    }
    {
        ::setenv("FIRESTORE_EMULATOR_HOST", "127.0.0.1:1", 1);
        auto opened = db::openConfiguredDatabase();
        ::unsetenv("FIRESTORE_EMULATOR_HOST");
        EXPECT_EQ(opened.inUse.kind, db::DatabaseInUse::Kind::emulator);
        EXPECT_EQ(opened.inUse.projectId, "stored-project");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ broken");
    file.close();
    auto opened = db::openConfiguredDatabase();
    EXPECT_EQ(opened.inUse.kind, db::DatabaseInUse::Kind::embedded);
    EXPECT_FALSE(opened.inUse.storedConfigurationProblem.empty());
    db::removeCloudConfigFile(path);
}

TEST(ConnectionCheck, SaysInPlainWordsWhyTheDatabaseCannotBeUsed)
{
    struct Case {
        db::ErrorCode code;
        const char* serverMessage;
        const char* said;
    };
    const Case cases[] = {
        {db::ErrorCode::Unavailable, "failed to connect to all addresses", "could not be reached"},
        {db::ErrorCode::DeadlineExceeded, "", "could not be reached"},
        {db::ErrorCode::PermissionDenied, "Missing or insufficient permissions.", "Permission denied"},
        {db::ErrorCode::PermissionDenied,
         "Cloud Firestore API has not been used in project stage-timer-42 before or it is disabled.", "turned off"},
        {db::ErrorCode::NotFound, "The database (default) does not exist for project stage-timer-42",
         "no Cloud Firestore database in project “stage-timer-42”"},
        {db::ErrorCode::FailedPrecondition, "The Cloud Firestore API is not available for Firestore in Datastore Mode",
         "Datastore mode"},
        {db::ErrorCode::InvalidArgument, "bad", "(INVALID_ARGUMENT)"},
    };
    for (const auto& c : cases) {
        const std::string message = db::describeConnectionFailure(c.code, c.serverMessage, "stage-timer-42");
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
}

TEST(ConnectionCheck, ReadsFromTheEmulatorAndCallsAClosedPortUnreachable)
{
    CloudOptions options;
    options.projectId = uniqueProjectId();
    const auto reached = runTask(db::checkCloudConnection(options, sharedEmulator().hostPort()));
    EXPECT_TRUE(reached.ok) << reached.message;
    EXPECT_NE(reached.message.find(options.projectId), std::string::npos);

    // Port 1 on loopback: nothing listens, the connection is refused at once.
    const auto refused = runTask(db::checkCloudConnection(options, "127.0.0.1:1"));
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("could not be reached"), std::string::npos) << refused.message;

    // A read that never ends: the timeout answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.serverPort());
    const auto timedOut = runTask(db::checkCloudConnection(options, silentAddress, std::chrono::milliseconds(300)));
    EXPECT_FALSE(timedOut.ok);
    EXPECT_NE(timedOut.message.find("could not be reached"), std::string::npos);

    CloudOptions bad;
    bad.projectId = "Not Valid";
    const auto rejected = runTask(db::checkCloudConnection(bad, std::nullopt));
    EXPECT_FALSE(rejected.ok);
    EXPECT_NE(rejected.message.find("is not a project id"), std::string::npos);
}

}  // namespace
}  // namespace pacelark::testing
