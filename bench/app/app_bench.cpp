// The whole app measured as a user meets it, against a floor measured in the same run: a
// minimal Material window (bench/floor) started on the scene graph backend the app chose.
//
//   pacelark_app_bench [--runs N] [--commands N] [--full-screen-seconds S]
//
// Each run prints every figure as it is measured (ours, the floor, their ratio where there is
// a floor); the summary at the end lists the labelled series (figures.cpp) with min, median and
// max over the runs. A scenario (scenarios.h) is one pair of app processes; a figure is a
// small function in measures.h.
#include "scenarios.h"

#include <QCoreApplication>

#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace pacelark::bench;

namespace {

Settings parse(const QStringList& args)
{
    Settings s;
    for (int i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            throw std::invalid_argument(args[i].toStdString() + " needs a value");
        const int value = args[i + 1].toInt();
        if (args[i] == "--runs")
            s.runs = value;
        else if (args[i] == "--commands")
            s.commands = value;
        else if (args[i] == "--full-screen-seconds")
            s.fullScreenSeconds = value;
        else
            throw std::invalid_argument("unknown option " + args[i].toStdString());
        if (value < 1)
            throw std::invalid_argument(args[i].toStdString() + " needs a positive number");
    }
    return s;
}

const char* platformName()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return qgetenv("QT_QPA_PLATFORM").constData();
    return qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb";
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const Settings settings = parse(app.arguments());
        std::printf("%d runs, %d commands each, %d s full screen; platform %s\n", settings.runs, settings.commands,
                    settings.fullScreenSeconds, platformName());
        std::vector<RunFigures> runs;
        for (int run = 1; run <= settings.runs; ++run) {
            std::printf("run %d\n", run);
            RunFigures figures;
            measureOverEmulator(settings, figures);
            measureOverEmbeddedDatabase(settings, figures);
            measureOverLocalNetwork(settings, figures);
            runs.push_back(std::move(figures));
        }
        printSummary(runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pacelark_app_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
