#include "scenario.h"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

namespace pacelark::hostile {
namespace {

using namespace std::chrono_literals;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string livePath(const std::string& controllerId)
{
    return "/api/v1/controllers/" + controllerId + "/live";
}

std::string venueHost(bool v6, int i)
{
    return v6 ? "fd00:0:0:1::" + std::to_string(i) : "127.200.0." + std::to_string(i);
}

// The window thread's median answer time over a quiet second and a half.
double quietUiMedianMs(AppUnderTest& app)
{
    std::vector<double> quiet;
    for (const auto end = Clock::now() + 1500ms; Clock::now() < end; std::this_thread::sleep_for(10ms)) {
        if (auto ms = app.uiRoundTripMs())
            quiet.push_back(*ms);
    }
    return median(quiet);
}

// Seconds from `start` until the app let go of a flood's lone connection, once it has: the
// peer saw it close, or (a peer that never reads sees no close) the app no longer holds the
// socket it was seen to hold.
std::optional<double> lonePeerLetGoAfterS(AppUnderTest& app, const ConnectionFlood& flood, Clock::time_point start,
                                          bool& heldSeen)
{
    const FloodFigures figures = flood.figures();
    if (figures.firstClosedAfterS || figures.lastPort == 0)
        return figures.firstClosedAfterS;
    if (app.holdsConnectionFrom(figures.lastPort)) {
        heldSeen = true;
        return std::nullopt;
    }
    if (!heldSeen)
        return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

std::string Figures::describe() const
{
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << "reads " << legit.readsAnswered << "/" << legit.readsTried << ", commands "
         << legit.commandsCarriedOut << "/" << legit.commandsTried << ", new displays " << legit.displaysOpened << "/"
         << legit.displaysTried;
    for (const auto& [status, count] : legit.readFailures)
        text << ", " << count << " read" << (count == 1 ? "" : "s") << (status == kTimedOut           ? " timed out"
                 : status == kClosedUnanswered ? " closed unanswered"
                                               : " answered " + std::to_string(status));
    text << ", RSS " << startRssMiB << " → peak " << peakRssMiB << " MiB, UI thread "
         << uiQuietMedianMs << " ms quiet, " << uiMaxMs << " ms at most (stall " << uiStallMaxMs << " ms, p99 stall "
         << uiStallP99Ms << " ms, " << uiSamples << " samples)";
    if (firstFloodClosedAfterS)
        text << ", first flood connection let go after " << *firstFloodClosedAfterS << " s";
    if (openDisplayHeld || openDisplayTexts)
        text << ", open display " << (openDisplayHeld ? "held" : "lost") << " with " << openDisplayTexts << " messages";
    if (!appAnswered)
        text << ", THE APP STOPPED ANSWERING";
    if (memoryBoundPassedAfterS)
        text << ", memory past the bound after " << *memoryBoundPassedAfterS << " s";
    if (stoppedForMemory)
        text << ", stopped when its memory passed the bound far";
    text << ", " << seconds << " s";
    for (std::size_t i = 0; i < floods.size(); ++i) {
        const FloodFigures& f = floods[i];
        text << "; flood " << i + 1 << ": opened " << f.opened << ", failed " << f.failed << ", closed by the app "
             << f.closedByApp << ", open at the end " << f.openNow;
        if (f.upgraded)
            text << ", WebSockets " << f.upgraded;
    }
    for (std::size_t i = 0; i < otherFloods.size(); ++i)
        text << "; flood " << floods.size() + i + 1 << ": " << otherFloods[i];
    return text.str();
}

Figures runScenario(AppUnderTest& app, const ScenarioSpec& spec)
{
    Figures figures;
    const Target target{spec.v6 ? "::1" : "127.0.0.1", app.port()};
    figures.startRssMiB = app.rssMiB();

    figures.uiQuietMedianMs = quietUiMedianMs(app);

    std::vector<std::shared_ptr<ConnectionFlood>> floods;
    if (spec.floods) {
        for (FloodPlan& plan : spec.floods(target, app.controllerId()))
            floods.push_back(std::make_shared<ConnectionFlood>(std::move(plan)));
    }
    std::vector<std::shared_ptr<Flood>> running(floods.begin(), floods.end());
    const std::vector<std::shared_ptr<Flood>> others = spec.otherFloods ? spec.otherFloods(app) : std::vector<std::shared_ptr<Flood>>{};
    running.insert(running.end(), others.begin(), others.end());
    std::shared_ptr<ConnectionFlood> display;
    if (spec.openDisplay) {
        display = std::make_shared<ConnectionFlood>(FloodPlan{.talk = Talk::answersPings,
                                                              .target = target,
                                                              .sources = {venueHost(spec.v6, 4)},
                                                              .connections = 1,
                                                              .reconnect = false,
                                                              .path = livePath(app.controllerId())});
        running.push_back(display);
    }

    const LegitPlan legitPlan{.target = target,
                              .controllerId = app.controllerId(),
                              .key = app.key(),
                              .readerSource = venueHost(spec.v6, 1),
                              .commandSource = venueHost(spec.v6, 2),
                              .displaySource = venueHost(spec.v6, 3),
                              .reads = spec.reads,
                              .commands = spec.commands,
                              .displays = spec.displays};
    std::atomic<bool> legitDone{false};
    std::atomic<bool> legitCancelled{false};
    std::thread legit;

    const auto start = Clock::now();
    FloodRunner runner(running);
    bool firstHeldSeen = false;  // the app's own socket for the lone flood connection
    std::optional<Clock::time_point> firstClosedAt;
    auto lastCheck = start;
    double uiMax = 0;
    std::vector<double> uiTimes;
    double peak = figures.startRssMiB;
    const bool legitPlanned = spec.reads + spec.commands + spec.displays > 0;
    while (true) {
        const auto now = Clock::now();
        if (legitPlanned && !legit.joinable() && now >= start + spec.settle) {
            legit = std::thread([&] {
                figures.legit = runLegit(legitPlan, legitCancelled);
                legitDone = true;
            });
        }
        const auto ms = app.uiRoundTripMs();
        if (!ms) {
            figures.appAnswered = false;
            break;
        }
        uiMax = std::max(uiMax, *ms);
        uiTimes.push_back(*ms);
        ++figures.uiSamples;
        const double rss = app.rssMiB();
        peak = std::max(peak, rss);
        if (rss > spec.memoryBoundMiB && !figures.memoryBoundPassedAfterS)
            figures.memoryBoundPassedAfterS = std::chrono::duration<double>(now - start).count();
        if (rss > spec.stopAboveMiB) {
            figures.stoppedForMemory = true;
            break;
        }
        if (!floods.empty() && floods.front()->connections() == 1 && !firstClosedAt && now - lastCheck >= 100ms) {
            lastCheck = now;
            if ((figures.firstFloodClosedAfterS = lonePeerLetGoAfterS(app, *floods.front(), start, firstHeldSeen)))
                firstClosedAt = now;
        }
        const bool held = now - start >= spec.hold;
        if (legitPlanned && legitDone && held)
            break;
        if (!legitPlanned && held && firstClosedAt && spec.endOnceClosed && now - *firstClosedAt >= *spec.endOnceClosed)
            break;
        if (now - start >= spec.cap)
            break;
        std::this_thread::sleep_for(10ms);
    }
    // The floods stop first: an app whose memory runs away is not fed while the venue's
    // devices finish the step they are on.
    runner.stop();
    legitCancelled = true;
    if (legit.joinable())
        legit.join();
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& flood : floods)
        figures.floods.push_back(flood->figures());
    for (const auto& flood : others)
        figures.otherFloods.push_back(flood->summary());
    if (display) {
        const FloodFigures f = display->figures();
        figures.openDisplayTexts = static_cast<int>(f.texts);
        figures.openDisplayHeld = f.openNow == 1;
    }
    figures.uiMaxMs = uiMax;
    figures.uiStallMaxMs = std::max(0.0, uiMax - figures.uiQuietMedianMs);
    if (!uiTimes.empty()) {
        const auto p99 = uiTimes.begin() + static_cast<std::ptrdiff_t>((uiTimes.size() - 1) * 99 / 100);
        std::nth_element(uiTimes.begin(), p99, uiTimes.end());
        figures.uiStallP99Ms = std::max(0.0, *p99 - figures.uiQuietMedianMs);
    }
    figures.peakRssMiB = std::max(peak, app.process().running() ? app.peakRssMiB() : 0.0);
    return figures;
}

ScenarioSpec pingsNeverRead()
{
    ScenarioSpec spec{.name = "one keyless WebSocket sending pings, never reading"};
    spec.floods = [](const Target& target, const std::string& id) {
        return std::vector<FloodPlan>{{.talk = Talk::pingsNoRead,
                                       .target = target,
                                       .sources = hosts(1, 50, false),
                                       .connections = 1,
                                       .reconnect = false,
                                       .path = livePath(id)}};
    };
    spec.cap = 20s;
    spec.endOnceClosed = 2s;
    return spec;
}

ScenarioSpec unsolicitedPongs()
{
    ScenarioSpec spec{.name = "a WebSocket sending unsolicited pongs, beside one that answers pings"};
    spec.floods = [](const Target& target, const std::string& id) {
        FloodPlan pongs{.talk = Talk::unsolicitedPongs,
                        .target = target,
                        .sources = hosts(1, 51, false),
                        .connections = 1,
                        .reconnect = false,
                        .path = livePath(id)};
        FloodPlan answering = pongs;
        answering.talk = Talk::answersPings;
        answering.sources = hosts(1, 52, false);
        return std::vector<FloodPlan>{pongs, answering};
    };
    // The app's idle bound is 60 s: the unanswering peer must be gone by then, with room for a
    // few seconds of timers.
    spec.cap = 75s;
    spec.endOnceClosed = 1s;
    return spec;
}

ScenarioSpec heldWebSockets(bool fromOneSlash64)
{
    ScenarioSpec spec{.name = fromOneSlash64 ? "64 WebSockets answering pings from one IPv6 /64"
                                             : "64 WebSockets answering pings from 8 addresses"};
    spec.v6 = fromOneSlash64;
    spec.floods = [fromOneSlash64](const Target& target, const std::string& id) {
        return std::vector<FloodPlan>{{.talk = Talk::answersPings,
                                       .target = target,
                                       .sources = hosts(fromOneSlash64 ? 64 : 8, 10, fromOneSlash64),
                                       .connections = 64,
                                       .pause = 200ms,
                                       .path = livePath(id)}};
    };
    spec.reads = 60;
    spec.commands = 15;
    spec.displays = 15;
    spec.openDisplay = true;
    return spec;
}

ScenarioSpec idleAndChurn()
{
    ScenarioSpec spec{.name = "2,000 idle connections from 250 addresses, churn from 250 more"};
    spec.floods = [](const Target& target, const std::string&) {
        // The idle ones come back as soon as the app lets them go (a tenth of a second later);
        // the churners come and go ten times a second each.
        return std::vector<FloodPlan>{{.talk = Talk::silent,
                                       .target = target,
                                       .sources = hosts(250, 20, false),
                                       .connections = 2000,
                                       .pause = 100ms},
                                      {.talk = Talk::churn,
                                       .target = target,
                                       .sources = hosts(250, 30, false),
                                       .connections = 250,
                                       .pause = 0ms,
                                       .opensPerSecondPerSource = 10}};
    };
    spec.reads = 60;
    return spec;
}

ScenarioSpec slowSenders(bool fromOneSlash64)
{
    ScenarioSpec spec{.name = fromOneSlash64 ? "16 slow senders from one IPv6 /64" : "16 slow senders from 16 addresses"};
    spec.v6 = fromOneSlash64;
    spec.floods = [fromOneSlash64](const Target& target, const std::string&) {
        // Each sender holds as many unfinished heads as it is let.
        return std::vector<FloodPlan>{
            {.talk = Talk::slowHead, .target = target, .sources = hosts(16, 40, fromOneSlash64), .connections = 128}};
    };
    spec.reads = 60;
    return spec;
}

ScenarioSpec noAttacker()
{
    ScenarioSpec spec{.name = "no attacker (the venue's devices alone)"};
    spec.reads = 60;
    spec.commands = 15;
    spec.displays = 15;
    spec.openDisplay = true;
    return spec;
}

HeadChecks checkHeads(AppUnderTest& app)
{
    const Target target{"127.0.0.1", app.port()};
    const std::string path = "/api/v1/controllers/" + app.controllerId();
    struct Case {
        const char* what;
        std::string requestLine;
        std::string headers;  // lines apart with \n
    };
    const std::vector<Case> cases{
        {"a NUL in a header", "GET " + path + " HTTP/1.1", std::string("X-Note: a\0b", 11)},
        {"an obs-fold", "GET " + path + " HTTP/1.1", "X-Note: a\n folded"},
        {"two different Content-Lengths", "GET " + path + " HTTP/1.1", "Content-Length: 0\nContent-Length: 2"},
        {"HTTP/1.2", "GET " + path + " HTTP/1.2", ""},
        {"an absolute-form target", "GET http://127.0.0.1:" + std::to_string(app.port()) + path + " HTTP/1.1", ""},
    };
    const auto request = [](const std::string& line, std::string headers, const std::string& eol) {
        std::string head = line + eol + "Host: app" + eol + "Connection: close" + eol;
        if (!headers.empty()) {
            for (std::size_t at = 0; (at = headers.find('\n', at)) != std::string::npos; at += eol.size())
                headers.replace(at, 1, eol);
            head += headers + eol;
        }
        // Two bytes of body: whatever a parser makes of the lengths, it is carried out or not.
        return head + eol + "{}";
    };
    int source = 1;
    const auto statusOf = [&](const std::string& bytes) {
        return httpStatus("127.60.0." + std::to_string(source++), target, bytes, std::chrono::seconds(5));
    };
    HeadChecks checks;
    checks.plainRead = statusOf(request("GET " + path + " HTTP/1.1", "", "\r\n"));
    for (const Case& c : cases)
        checks.cases.push_back({c.what, statusOf(request(c.requestLine, c.headers, "\r\n")),
                                statusOf(request(c.requestLine, c.headers, "\n"))});
    return checks;
}

}  // namespace pacelark::hostile
