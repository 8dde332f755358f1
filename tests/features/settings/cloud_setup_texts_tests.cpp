// The cloud set-up's words: why a pasted configuration cannot be used, what a connection check
// found, and how the settings name the database in use.
#include "features/settings/cloud_setup_texts.h"
#include "services/cloud_setup/cloud_config_text.h"

#include <gtest/gtest.h>

namespace pacelark::testing {
namespace {

using cloud_setup::CloudConfigError;
using cloud_setup::parseCloudConfigText;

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

constexpr const char* kApiKey = "AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY";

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
            const std::string message = CloudSetupTexts::problem(error.problem()).toStdString();
            EXPECT_NE(message.find(said), std::string::npos) << message;
            EXPECT_EQ(message.find("QUl6YQ"), std::string::npos);
        }
    }
}

TEST(CloudConfigText, NoMessageOrMaskShowsTheApiKeyWhole)
{
    EXPECT_EQ(cloud_setup::maskedApiKey(kApiKey), "AIza…BWY");
    EXPECT_EQ(cloud_setup::maskedApiKey("short"), "•••");
    EXPECT_EQ(cloud_setup::maskedApiKey(""), "");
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
            const std::string message = CloudSetupTexts::problem(error.problem()).toStdString();
            EXPECT_EQ(message.find(plainKey), std::string::npos) << message;
            EXPECT_EQ(std::string(error.what()).find(plainKey), std::string::npos) << error.what();
        }
    }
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
        const cloud_setup::ConnectionCheck check{.result = cloud_setup::connectionFailureOf(c.code, c.serverMessage),
                                        .projectId = "stage-timer-42",
                                        .code = c.code};
        const std::string message = CloudSetupTexts::check(check).toStdString();
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
}

// What a check that reached the server, found nothing there or was given a bad configuration says.
TEST(ConnectionCheck, SaysWhatTheCheckFound)
{
    using Result = cloud_setup::ConnectionCheck::Result;
    EXPECT_EQ(CloudSetupTexts::check({.result = Result::connected, .projectId = "stage-timer-42"}),
              "Connected to project “stage-timer-42”.");
    EXPECT_TRUE(CloudSetupTexts::check({.result = Result::unreachable}).contains("could not be reached"));
    db::CloudOptions bad;
    bad.projectId = "Not Valid";
    try {
        cloud_setup::checkCloudOptions(bad);
        ADD_FAILURE() << "accepted";
    } catch (const CloudConfigError& error) {
        EXPECT_TRUE(CloudSetupTexts::check({.result = Result::badConfiguration, .problem = error.problem()})
                        .contains("is not a project id"));
    }
}

TEST(CloudSetupTexts, NamesTheDatabaseInUse)
{
    using Kind = db::DatabaseInUse::Kind;
    EXPECT_EQ(CloudSetupTexts::databaseLabel({.kind = Kind::embedded}), "This computer only");
    EXPECT_EQ(CloudSetupTexts::databaseLabel({.kind = Kind::cloud, .projectId = "stage-timer-42"}), "stage-timer-42");
    EXPECT_EQ(CloudSetupTexts::databaseLabel({.kind = Kind::emulator, .projectId = "p", .emulatorHost = "127.0.0.1:8080"}),
              "p (emulator at 127.0.0.1:8080)");
}

}  // namespace
}  // namespace pacelark::testing
