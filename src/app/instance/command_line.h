#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace pacelark {

// What the command line asks of the app.
struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    // The help text, the version line, or why the command line is refused.
    QString text;
    // Open a display window that follows this controller (a checked controller id).
    std::optional<std::string> displayId;
    // On this screen, counted from 1 in the order the system lists them.
    std::optional<int> screen;
    bool fullScreen = false;

    bool operator==(const CommandLine&) const = default;
};

// The app's own options taken out of argv, and the rest, which the toolkit reads (it takes
// `--display` as the X display too). `own` starts with no program name; `toolkit` keeps it.
struct SplitArguments {
    QStringList own;
    QStringList toolkit;
};
SplitArguments splitArguments(const QStringList& arguments);

// Reads the app's own options (no program name first). Every value is checked: a controller id
// has 6 to 12 lower-case letters and digits (typed capitals are taken as small ones).
CommandLine parseCommandLine(const QStringList& own);

// Whether `id` has the form of a controller id.
bool isControllerIdText(const QString& id);

}  // namespace pacelark
