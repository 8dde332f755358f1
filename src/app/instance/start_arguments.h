#pragma once

#include "app/instance/command_line.h"

#include <optional>
#include <string>
#include <vector>

namespace pacelark {

// This start's command line, read before the toolkit starts or any file is touched.
struct StartArguments {
    // Set when the command line has been answered already (help, version, refused).
    std::optional<int> exitCode;
    CommandLine wanted;
    // The app's own options as given, handed to a running app as they are.
    QStringList own;
    // What the toolkit reads (the program name first).
    std::vector<std::string> toolkit;
};

// The exit code of a command line that is refused.
inline constexpr int kCommandLineRefused = 2;

// Splits and reads argv; prints the help or the version (standard output) or why the command
// line is refused (standard error).
StartArguments readStartArguments(const std::vector<std::string>& argv);

// Answers what the toolkit left of its arguments (the program name left out): an option
// neither knows or a stray word is refused, and why is printed. Nothing when nothing is left
// to answer.
std::optional<int> refuseLeftovers(const QStringList& leftover);

}  // namespace pacelark
