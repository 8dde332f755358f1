/*
 * Turns raw argv into a StartArguments, answering help, version and refusals on the spot.
 * refuseLeftovers is the second pass, for what remains once the toolkit has taken its arguments;
 * both print through answer().
 */
#include "app/instance/start_arguments.h"

#include <QCoreApplication>

#include <cstdio>

namespace pacelark {
namespace {

// Refusals go to standard error with exit code 2, help and version to standard output with 0.
int answer(const CommandLine& line)
{
    if (line.action == CommandLine::Action::refuse) {
        std::fprintf(stderr, "pacelark: %s\n%s\n", qPrintable(line.text.trimmed()),
                     qPrintable(QCoreApplication::translate("CommandLine", "See pacelark --help.")));
        return kCommandLineRefused;
    }
    std::fputs(qPrintable(line.text.trimmed() + '\n'), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace

StartArguments readStartArguments(const std::vector<std::string>& argv)
{
    QStringList arguments;
    for (const std::string& argument : argv)
        arguments.push_back(QString::fromLocal8Bit(argument.c_str()));
    const SplitArguments split = splitArguments(arguments);

    StartArguments start;
    start.own = split.own;
    start.wanted = parseCommandLine(split.own);
    if (start.wanted.action != CommandLine::Action::run) {
        start.exitCode = answer(start.wanted);
        // The toolkit list stays empty here, so callers check exitCode first.
        return start;
    }
    for (const QString& argument : split.toolkit)
        start.toolkit.push_back(argument.toLocal8Bit().toStdString());
    return start;
}

std::optional<int> refuseLeftovers(const QStringList& leftover)
{
    if (leftover.isEmpty())
        return std::nullopt;
    // Read as the app's own: an unknown option or a stray word gets its plain reason.
    const CommandLine line = parseCommandLine(leftover);
    // Leftovers that parse as valid options of the app are let through without being acted on.
    if (line.action == CommandLine::Action::run)
        return std::nullopt;
    return answer(line);
}

}  // namespace pacelark
