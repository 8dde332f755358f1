/*
 * Sorts argv into the app's own options and the toolkit's, then turns the own ones into a checked
 * CommandLine. splitArguments comes first and looks only at how an argument is spelled;
 * parseCommandLine takes its `own` list and judges the values. Help, version and refusals come
 * back as an action with its text, so printing and exiting are left to the caller. The functions
 * keep no state between calls, which lets a running app put a later start's arguments through the
 * same checks.
 */
#include "app/instance/command_line.h"

#include "services/app_info/app_info.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <array>

namespace pacelark {
namespace {

// The limit of what --screen accepts, however many screens are connected; place() in
// DisplayWindows copes with a number beyond those.
constexpr int kMostScreens = 64;

QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLine", text);
}

// Both lists have to agree with the options built in parseCommandLine: a spelling missing here
// goes to the toolkit and never reaches that parser.
constexpr std::array kOptionsWithValue{"--display", "--screen"};
constexpr std::array kOptionsAlone{"--full-screen", "--help", "--version", "-h", "-v", "-?"};

bool isOwnOptionWithValue(const QString& argument)
{
    for (const char* name : kOptionsWithValue) {
        if (argument == QLatin1String(name))
            return true;
    }
    return false;
}

// True for an option complete in one argument, such as "--help" or "--screen=2". "--full-screen=1"
// matches neither list and goes to the toolkit.
bool isOwnOption(const QString& argument)
{
    for (const char* name : kOptionsAlone) {
        if (argument == QLatin1String(name))
            return true;
    }
    for (const char* name : kOptionsWithValue) {
        if (argument.startsWith(QLatin1String(name) + '='))
            return true;
    }
    return false;
}

CommandLine refuse(QString reason)
{
    CommandLine refused;
    refused.action = CommandLine::Action::refuse;
    refused.text = std::move(reason);
    return refused;
}

QString helpText(const QList<QCommandLineOption>& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("A countdown timer for talks and events.\n\n"
           "One app runs per data folder: starting it again brings the running app to the front\n"
           "and hands it this command line. A second app of its own needs a data folder of its\n"
           "own (XDG_DATA_HOME and XDG_CONFIG_HOME)."));
    parser.addOptions(options);
    // Read before the application object exists, which is where the parser would take the
    // program's name from.
    QString text = parser.helpText();
    // The parser's first line holds its own usage text, so everything before the first line break
    // is replaced and the rest stays.
    text.replace(0, text.indexOf('\n'), QStringLiteral("Usage: pacelark [options]"));
    return text;
}

}  // namespace

// Plain ASCII only, so accented letters fail. "abc123" passes; "ABC123" and the five-character
// "abc12" do not, which is why parseCommandLine lowers the case before asking.
bool isControllerIdText(const QString& id)
{
    if (id.size() < 6 || id.size() > 12)
        return false;
    for (const QChar c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

SplitArguments splitArguments(const QStringList& arguments)
{
    SplitArguments split;
    if (arguments.isEmpty())
        return split;
    split.toolkit.push_back(arguments.front());
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The marker and all that follows stay together, so the parser sees later words as
        // positional and parseCommandLine refuses them.
        if (argument == QLatin1String("--")) {
            split.own.append(arguments.mid(i));
            break;
        }
        if (isOwnOptionWithValue(argument)) {
            split.own.push_back(argument);
            // The next argument is taken as the value whatever it looks like: "--screen 2
            // -platform xcb" puts "--screen" and "2" in own, the other two in toolkit. With
            // nothing following, the option goes alone and the parser reports the missing value.
            if (i + 1 < arguments.size())
                split.own.push_back(arguments[++i]);
        } else if (isOwnOption(argument)) {
            split.own.push_back(argument);
        } else {
            split.toolkit.push_back(argument);
        }
    }
    return split;
}

CommandLine parseCommandLine(const QStringList& own)
{
    const QCommandLineOption display(QStringLiteral("display"),
                                     tr("Opens a display window that follows the controller with this id."),
                                     tr("controller id"));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    tr("Puts the display window on this screen (1 is the first)."), tr("n"));
    const QCommandLineOption fullScreen(QStringLiteral("full-screen"), tr("Shows the display window full screen."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  tr("Shows this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     tr("Shows the version."));
    const QList<QCommandLineOption> options{display, screen, fullScreen, help, version};

    QCommandLineParser parser;
    parser.addOptions(options);
    // parse() skips the first entry as the program name, which `own` lacks, so one is put in
    // front. Unlike process(), it returns on an error instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("pacelark")} + own))
        return refuse(parser.errorText());
    // Help wins over version, and both over the checks below, so "--help stray" still shows the
    // help.
    if (parser.isSet(help))
        return CommandLine{CommandLine::Action::help, helpText(options), {}, {}, false};
    if (parser.isSet(version)) {
        const AppInfo info = readAppInfo();
        return CommandLine{CommandLine::Action::version,
                           tr("Pacelark %1 (build %2)")
                               .arg(QString::fromStdString(info.version), QString::fromStdString(info.buildNumber)),
                           {}, {}, false};
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(tr("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));

    CommandLine wanted;
    // Repeats are refused because value() would quietly use the last one.
    if (parser.values(display).size() > 1 || parser.values(screen).size() > 1)
        return refuse(tr("--display and --screen are given once each."));
    if (parser.isSet(display)) {
        // " ABC123 " becomes "abc123" before the check, while a refusal quotes the text as typed.
        const QString id = parser.value(display).trimmed().toLower();
        if (!isControllerIdText(id))
            return refuse(tr("'%1' is not a controller id: a controller id has 6 to 12 lower-case letters and digits.")
                              .arg(parser.value(display)));
        wanted.displayId = id.toStdString();
    }
    if (parser.isSet(screen)) {
        bool number = false;
        const int n = parser.value(screen).toInt(&number);
        if (!number || n < 1 || n > kMostScreens)
            return refuse(tr("'%1' is not a screen: --screen takes a number from 1 to %2.")
                              .arg(parser.value(screen))
                              .arg(kMostScreens));
        wanted.screen = n;
    }
    wanted.fullScreen = parser.isSet(fullScreen);
    // Has to come after the three options are read, since it judges them together.
    if (!wanted.displayId && (wanted.screen || wanted.fullScreen))
        return refuse(tr("--screen and --full-screen go with --display: they place its window."));
    return wanted;
}

}  // namespace pacelark
