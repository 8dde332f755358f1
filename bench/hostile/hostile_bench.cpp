// The app under hostile peers, one line per probe, each figure as min / median / max over the
// runs (a fresh app each run, in a private network namespace; needs root or user namespaces):
//
//   legit %      reads answered of those the venue's control surface tried
//   commands     keyed commands carried out (of 15), new displays opened (of 15)
//   peak MiB     the app's peak resident memory (VmHWM)
//   UI stall ms  the longest answer of the window's thread to the automation socket under the
//                floods, less its quiet median (the stall the network causes)
//   let go s     one-connection probes: seconds until the app had closed the peer
//
// The first line is the venue's devices with no attacker, in the same run. The last is the
// request heads that break a rule: how many of them are refused the same with either line end.
//
//   hostile_bench [--runs N, default 3] [--only TEXT: probes whose name holds TEXT] [--skip-long]
//
// --skip-long leaves out the unsolicited-pong probe, which waits out the app's 60 s idle bound.
#include "private_network.h"
#include "scenario.h"
#include "support/temp_dirs.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace pacelark::hostile;

struct Spread {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    std::string text(const char* format = "%.1f") const
    {
        if (values.empty())
            return "–";
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        char out[96];
        const std::string f = std::string(format) + "/" + format + "/" + format;
        std::snprintf(out, sizeof out, f.c_str(), v.front(), v[v.size() / 2], v.back());
        return out;
    }
};

struct Line {
    Spread legit, commands, displays, peak, stall, letGo;
};

void print(const std::string& name, const Line& l)
{
    std::printf("%-70s legit %% %-17s commands %-8s displays %-8s peak MiB %-17s UI stall ms %-15s let go s %s\n",
                name.c_str(), l.legit.text().c_str(), l.commands.text("%.0f").c_str(), l.displays.text("%.0f").c_str(),
                l.peak.text().c_str(), l.stall.text().c_str(), l.letGo.text().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const PrivateNetwork network = enterPrivateNetwork();
    raiseOpenFilesLimit();
    pacelark::testing::isolateUserDirectories();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    int runs = 3;
    std::string only;
    bool skipLong = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--skip-long") == 0)
            skipLong = true;
    }
    if (network.unavailable) {
        std::fprintf(stderr, "hostile_bench: %s\n", network.unavailable->c_str());
        return 1;
    }
    if (network.noIpv6)
        std::fprintf(stderr, "hostile_bench: no IPv6 probes: %s\n", network.noIpv6->c_str());

    std::vector<ScenarioSpec> specs{noAttacker(),       pingsNeverRead(), unsolicitedPongs(), heldWebSockets(false),
                                    heldWebSockets(true), idleAndChurn(),  slowSenders(false), slowSenders(true)};
    if (skipLong)
        specs.erase(specs.begin() + 2);
    if (network.noIpv6)
        std::erase_if(specs, [](const ScenarioSpec& spec) { return spec.v6; });
    std::printf("hostile peers, %d run%s each, min/median/max\n", runs, runs == 1 ? "" : "s");
    int status = 0;
    for (const ScenarioSpec& spec : specs) {
        if (!only.empty() && spec.name.find(only) == std::string::npos)
            continue;
        Line line;
        for (int run = 0; run < runs; ++run) {
            try {
                AppUnderTest app;
                const Figures f = runScenario(app, spec);
                std::fprintf(stderr, "  %s, run %d: %s\n", spec.name.c_str(), run + 1, f.describe().c_str());
                if (f.legit.readsTried > 0)
                    line.legit.add(100.0 * f.legit.readsAnswered / f.legit.readsTried);
                if (f.legit.commandsTried > 0)
                    line.commands.add(f.legit.commandsCarriedOut);
                if (f.legit.displaysTried > 0)
                    line.displays.add(f.legit.displaysOpened);
                line.peak.add(f.peakRssMiB);
                line.stall.add(f.uiStallMaxMs);
                if (f.firstFloodClosedAfterS)
                    line.letGo.add(*f.firstFloodClosedAfterS);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "  %s, run %d failed: %s\n", spec.name.c_str(), run + 1, e.what());
                status = 1;
            }
        }
        print(spec.name, line);
    }
    if (only.empty() || std::string("request heads").find(only) != std::string::npos) {
        Spread holding;
        for (int run = 0; run < runs; ++run) {
            try {
                AppUnderTest app;
                const HeadChecks checks = checkHeads(app);
                int holds = 0;
                for (const HeadCheck& c : checks.cases) {
                    holds += c.holds() ? 1 : 0;
                    std::fprintf(stderr, "  request heads, run %d: %s: %d with CRLF, %d with bare LF\n", run + 1,
                                 c.what.c_str(), c.withCrLf, c.withLf);
                }
                holding.add(holds);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "  request heads, run %d failed: %s\n", run + 1, e.what());
                status = 1;
            }
        }
        std::printf("%-70s refused alike with either line end: %s of 5\n", "request heads that break a rule",
                    holding.text("%.0f").c_str());
    }
    return status;
}
