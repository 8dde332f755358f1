/*
 * Checks how the app reads its arguments, in two stages. splitArguments divides the raw list
 * between the UI toolkit and the app, and parseCommandLine turns the app's share into an action
 * with its values or into a refusal with a reason. The tests call each function directly with
 * lists of strings, so no window or event loop is needed.
 */
#include "app/instance/command_line.h"

#include <gtest/gtest.h>

using namespace pacelark;

namespace {

using A = CommandLine::Action;

// One command line and what must come of it. The defaults let a row state only what differs from a
// plain run.
struct Case {
    QStringList arguments;
    A action;
    std::optional<std::string> displayId = std::nullopt;
    std::optional<int> screen = std::nullopt;
    bool fullScreen = false;
    // A part of the reason given when the command line is refused.
    const char* reason = "";
};

}  // namespace

TEST(CommandLine, ReadsTheAppsOptionsAndRefusesWhatItCannotTrust)
{
    // Limits are tried from just outside: ids of 5 and 13 characters against the allowed 6 to 12,
    // and the screens 0 and 65. An option given twice is refused rather than letting one of its
    // values win.
    const Case cases[] = {
        {{}, A::run},
        {{"--display", "abc123"}, A::run, "abc123"},
        {{"--display=abc123def456"}, A::run, "abc123def456"},
        // Typed capitals and spaces as the controller selector takes them.
        {{"--display", " ABC123 "}, A::run, "abc123"},
        {{"--display", "abc123", "--screen", "2", "--full-screen"}, A::run, "abc123", 2, true},
        {{"--full-screen", "--screen=1", "--display", "abcdef"}, A::run, "abcdef", 1, true},
        {{"--help"}, A::help},
        {{"-h"}, A::help},
        {{"--version"}, A::version},
        {{"-v"}, A::version},
        // Help wins over a bad value beside it.
        {{"--display", "x", "--help"}, A::help},
        {{"--display", "abc12"}, A::refuse, {}, {}, false, "6 to 12"},
        {{"--display", "abc123def4567"}, A::refuse, {}, {}, false, "6 to 12"},
        {{"--display", "abc-123"}, A::refuse, {}, {}, false, "is not a controller id"},
        {{"--display", "../../etc"}, A::refuse, {}, {}, false, "is not a controller id"},
        {{"--display", "abc123@10.0.0.1:80"}, A::refuse, {}, {}, false, "is not a controller id"},
        {{"--display", "abcdé1"}, A::refuse, {}, {}, false, "is not a controller id"},
        {{"--display"}, A::refuse, {}, {}, false, "Missing value"},
        {{"--display", "abc123", "--display", "def456"}, A::refuse, {}, {}, false, "once"},
        {{"--display", "abc123", "--screen", "0"}, A::refuse, {}, {}, false, "is not a screen"},
        {{"--display", "abc123", "--screen", "two"}, A::refuse, {}, {}, false, "is not a screen"},
        {{"--display", "abc123", "--screen", "65"}, A::refuse, {}, {}, false, "is not a screen"},
        {{"--screen", "1"}, A::refuse, {}, {}, false, "go with --display"},
        {{"--full-screen"}, A::refuse, {}, {}, false, "go with --display"},
        {{"--bogus"}, A::refuse, {}, {}, false, "Unknown option 'bogus'"},
        {{"stray"}, A::refuse, {}, {}, false, "Unexpected argument 'stray'"},
    };
    // The trace names the arguments of the row that fails, as all rows share the same checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << line.text.toStdString();
        EXPECT_EQ(line.displayId, c.displayId);
        EXPECT_EQ(line.screen, c.screen);
        EXPECT_EQ(line.fullScreen, c.fullScreen);
        EXPECT_TRUE(line.text.contains(QString::fromUtf8(c.reason))) << line.text.toStdString();
    }
}

TEST(CommandLine, HelpAndVersionSayWhatTheyAreFor)
{
    const QString help = parseCommandLine({"--help"}).text;
    // Looks for parts of the help and not for its full text, so the wording around them can change
    // freely.
    for (const char* part : {"Usage: pacelark", "--display <controller id>", "--screen <n>", "--full-screen",
                             "--version", "XDG_DATA_HOME"})
        EXPECT_TRUE(help.contains(part)) << part << "\n" << help.toStdString();
    EXPECT_TRUE(parseCommandLine({"--version"}).text.startsWith("Pacelark ")) << parseCommandLine({"--version"}).text.toStdString();
}

TEST(CommandLine, TheAppsOwnOptionsNeverReachTheToolkit)
{
    // The toolkit reads `--display` as the X display; its own options stay with it.
    const SplitArguments split = splitArguments({"pacelark", "-platform", "offscreen", "--display", "abc123",
                                                 "--screen=2", "--full-screen", "-display", ":1", "--bogus",
                                                 "--", "--style", "x"});
    // What the app does not know, such as "--bogus", stays with the toolkit at this stage, in the
    // order given. The single dash keeps "-display" apart from the app's "--display".
    EXPECT_EQ(split.toolkit, (QStringList{"pacelark", "-platform", "offscreen", "-display", ":1", "--bogus"}));
    // "--screen=2" carries its value, while "--display" takes the argument after it. From "--" on
    // everything goes to the app, so "--style" is not offered to the toolkit.
    EXPECT_EQ(split.own, (QStringList{"--display", "abc123", "--screen=2", "--full-screen", "--", "--style", "x"}));
    // A value is taken with its option even when it looks like one.
    EXPECT_EQ(splitArguments({"pacelark", "--display", "-platform"}).own, (QStringList{"--display", "-platform"}));
    // The program name stays first in the toolkit's list even when nothing else is left for it.
    EXPECT_EQ(splitArguments({"pacelark", "--display", "-platform"}).toolkit, QStringList{"pacelark"});
}
