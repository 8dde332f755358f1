// A controller's share while one peer churns every Listen stream and target it may open (32
// streams of 8 targets of 32 schedules, removed and added again and again, from ::1): the
// controller's memory, and how long a second peer's reads (from 127.0.0.1) take, each against
// the same share left alone in the same run.
//
//   share_churn_bench [--runs N] [--seconds S]     (3 runs, 20 s of churn)
//
// The peers run in a child process (this program with --peer), so that the memory measured is
// the controller's own.
#include "churn_peer.h"
#include "services/share/server/share_server.h"
#include "services/database/sqlite/sqlite_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace pacelark;
// The report's text spells these figures out ("2 s after", "32 streams x 8 targets"), so a changed
// constant needs its message changed too.
constexpr auto kIdleSeconds = std::chrono::seconds(5);
constexpr auto kAfterSeconds = std::chrono::seconds(2);

// Picks the nearest rank from a sorted copy: 201 values at 0.95 give 0.95 * 200 + 0.5 = 190.5, so
// index 190. No values give 0, which main checks for before it divides.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

// This process's resident memory, in MiB.
double residentMiB()
{
    // Linux lists the figure in kB: "VmRSS:   20480 kB" loses its six-character label, is trimmed
    // to "20480 kB", and its first word over 1024 gives 20 MiB. An unreadable file or a missing
    // line gives 0.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const auto& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

void wait(QCoro::Task<void> task)
{
    bool done = false;
    // The wrapper refers to `task` and `done` on this stack frame, so the frame has to outlast it;
    // the loop below returns only once `done` is set. Running events there lets work that resumes
    // through the event loop finish.
    auto wrapper = [&]() -> QCoro::Task<void> {
        co_await task;
        done = true;
    };
    auto running = wrapper();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

struct Phase {
    std::vector<double> readMs;
    double peakMiB = 0;
};

// Runs the peers in a child process against the share while this process serves it, sampling
// this process's memory.
Phase runPhase(int port, std::chrono::seconds seconds, bool churn)
{
    QProcess peers;
    Phase phase;
    QByteArray output;
    QEventLoop loop;
    QTimer sample;
    // Sampling shares the event loop with the signals below, so a peak that comes and goes between
    // two 50 ms ticks can be missed.
    QObject::connect(&sample, &QTimer::timeout, [&] { phase.peakMiB = std::max(phase.peakMiB, residentMiB()); });
    QObject::connect(&peers, &QProcess::readyReadStandardOutput, [&] { output += peers.readAllStandardOutput(); });
    QObject::connect(&peers, &QProcess::finished, &loop, &QEventLoop::quit);
    sample.start(50);
    // With the program's name these make five arguments, the exact count main asks for before it
    // acts as the peer.
    peers.start(QCoreApplication::applicationFilePath(),
                {"--peer", QString::number(port), QString::number(seconds.count()), churn ? "1" : "0"});
    loop.exec();
    // Takes what was still unread when the process finished. Parsing waits until here because a
    // chunk may end in the middle of a number; the empty piece after the last newline is skipped.
    output += peers.readAllStandardOutput();
    for (const auto& line : output.split('\n')) {
        if (!line.isEmpty())
            phase.readMs.push_back(line.toDouble());
    }
    return phase;
}

// runOnce fills these by position and they are all doubles, so a changed order would still compile
// and mix up the figures.
struct RunFigures {
    double idleMiB, churnPeakMiB, afterMiB, idleP95, churnP95;
};

// The idle phase comes before the churn, so the baseline holds the cost of serving the reader but
// nothing this run's churn leaves behind. Later runs share the process, so their baseline may
// include memory kept from earlier ones. The locals are destroyed in reverse: share, database,
// then the folder under it.
RunFigures runOnce(std::chrono::seconds churnSeconds)
{
    QTemporaryDir folder;
    db::SqliteDatabase database(folder.path() + "/documents.sqlite3");
    wait(database.set(*db::DocumentPath::parse("controllers/bench1"), {{"duration", 60000}}));
    for (int i = 0; i < 32; ++i)
        wait(database.set(*db::DocumentPath::parse("controllers/bench1/schedules/s" + std::to_string(i)),
                          {{"name", "Schedule " + std::to_string(i)}, {"timers", db::Json::array()}}));
    // Both loopback addresses are needed: the churning peer connects to ::1 and the reading peer
    // to 127.0.0.1.
    db::share::ShareServer share(database, "bench1",
                                 {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}, 0);

    const Phase idle = runPhase(share.port(), kIdleSeconds, false);
    const double idleMiB = residentMiB();
    const Phase churn = runPhase(share.port(), churnSeconds, true);
    QEventLoop settle;
    QTimer::singleShot(kAfterSeconds, &settle, &QEventLoop::quit);
    settle.exec();
    // Braced values are evaluated left to right, and this memory reading comes after the settling
    // time above.
    return {idleMiB, churn.peakMiB, residentMiB(), percentile(idle.readMs, 0.95), percentile(churn.readMs, 0.95)};
}

// Needs at least one value, which main ensures by never going below one run. With an even count
// the median is the upper middle: of 4 values, the third smallest.
void summary(const char* what, std::vector<double> values, const char* unit)
{
    std::sort(values.begin(), values.end());
    std::printf("%-46s min %8.2f   median %8.2f   max %8.2f %s\n", what, values.front(), values[values.size() / 2],
                values.back(), unit);
}

}  // namespace

int main(int argc, char** argv)
{
    // The parent reads every non-empty line of standard output as one read time, so nothing else
    // may be printed there in this mode.
    if (argc == 5 && std::string(argv[1]) == "--peer") {
        const auto run = bench::runPeers(std::atoi(argv[2]), std::chrono::seconds(std::atoi(argv[3])), argv[4][0] == '1');
        for (const double ms : run.readMs)
            std::printf("%.3f\n", ms);
        return 0;
    }
    QCoreApplication app(argc, argv);
    int runs = 3;
    int seconds = 20;
    // Options come in pairs; a last option without its value is ignored, and a value that is not a
    // number becomes 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--seconds")
            seconds = std::max(1, std::atoi(argv[i + 1]));
    }
    std::vector<double> idle, growth, after, idleP95, churnP95, ratio;
    for (int run = 1; run <= runs; ++run) {
        const RunFigures f = runOnce(std::chrono::seconds(seconds));
        std::printf("run %d: memory idle %.1f MiB, churn peak %.1f MiB (+%.1f), 2 s after %.1f MiB; "
                    "second peer's read p95 idle %.2f ms, under churn %.2f ms\n",
                    run, f.idleMiB, f.churnPeakMiB, f.churnPeakMiB - f.idleMiB, f.afterMiB, f.idleP95, f.churnP95);
        std::fflush(stdout);
        idle.push_back(f.idleMiB);
        growth.push_back(f.churnPeakMiB - f.idleMiB);
        after.push_back(f.afterMiB - f.idleMiB);
        idleP95.push_back(f.idleP95);
        churnP95.push_back(f.churnP95);
        // A run without idle reads has a p95 of 0 and reports a ratio of 0 instead of dividing by
        // it.
        ratio.push_back(f.idleP95 > 0 ? f.churnP95 / f.idleP95 : 0);
    }
    std::printf("\n%d runs, %d s of churn (32 streams x 8 targets x 32 schedules from one peer)\n", runs, seconds);
    summary("controller memory, idle:", idle, "MiB");
    summary("controller memory under churn, over idle:", growth, "MiB  (goal: under 10)");
    summary("controller memory 2 s after, over idle:", after, "MiB");
    summary("second peer's read p95, idle:", idleP95, "ms");
    summary("second peer's read p95 under churn:", churnP95, "ms  (goal: under 100)");
    summary("  as a ratio to idle:", ratio, "");
    return 0;
}
