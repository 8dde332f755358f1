#pragma once

#include "app_under_test.h"
#include "floods.h"
#include "legit_client.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pacelark::hostile {

// One probe: what the hostile peers do, and what the venue's own devices try meanwhile.
struct ScenarioSpec {
    std::string name;
    bool v6 = false;  // the app at ::1, the floods in fd00::/64 and the venue's devices in fd00:0:0:1::/64
    std::function<std::vector<FloodPlan>(const Target&, const std::string& controllerId)> floods;
    // Floods over other transports (datagrams to another port of the app), run beside those.
    std::function<std::vector<std::shared_ptr<Flood>>(AppUnderTest&)> otherFloods;
    // The floods alone for this long before the venue's devices start.
    std::chrono::milliseconds settle{3000};
    int reads = 0;
    int commands = 0;
    int displays = 0;
    // A display that opened before the floods and follows throughout.
    bool openDisplay = false;
    // The floods run at least this long, and at most `cap`.
    std::chrono::milliseconds hold{0};
    std::chrono::milliseconds cap{30000};
    // The app's first flood connection closed: no need to wait any longer than `afterClose`.
    std::optional<std::chrono::milliseconds> endOnceClosed;
    // Memory this far beyond the bound ends the probe at once (it has failed; the machine is
    // not made to swap for the figure).
    double stopAboveMiB = 300;
    // The bound the process must keep: when it was passed is part of the figures.
    double memoryBoundMiB = 200;
};

struct Figures {
    LegitTally legit;
    double startRssMiB = 0;
    double peakRssMiB = 0;
    // The UI thread's answer time without floods (median), its longest under them, and by how
    // much that exceeds the quiet median: the stall the network causes.
    double uiQuietMedianMs = 0;
    double uiMaxMs = 0;
    double uiStallMaxMs = 0;
    // The same for the 99th percentile of the answer times: what the window does under the
    // floods, with the odd late turn a shared machine's scheduler gives any process left out.
    double uiStallP99Ms = 0;
    int uiSamples = 0;
    bool appAnswered = true;  // false: it ended or stopped answering
    bool stoppedForMemory = false;
    std::optional<double> memoryBoundPassedAfterS;
    std::vector<FloodFigures> floods;
    std::vector<std::string> otherFloods;  // their summaries
    // A first flood of one connection: seconds from its start until the app had let go of it
    // (its end closed, or no longer held by the app).
    std::optional<double> firstFloodClosedAfterS;
    int openDisplayTexts = 0;
    bool openDisplayHeld = false;
    double seconds = 0;

    std::string describe() const;
};

Figures runScenario(AppUnderTest& app, const ScenarioSpec& spec);

// The rows of the probe table.
ScenarioSpec pingsNeverRead();
ScenarioSpec unsolicitedPongs();
ScenarioSpec heldWebSockets(bool fromOneSlash64);
ScenarioSpec idleAndChurn();
ScenarioSpec slowSenders(bool fromOneSlash64);
// The venue's devices alone, for comparison.
ScenarioSpec noAttacker();

// Request heads that break a rule, each sent with CRLF and with bare LF line ends.
struct HeadCheck {
    std::string what;
    int withCrLf = 0;  // the status the app answers (0: none)
    int withLf = 0;
    // Checked the same whatever the line ends, or a bare-LF head refused with 400.
    bool holds() const { return withCrLf >= 400 && withCrLf < 500 && (withLf == withCrLf || withLf == 400); }
};
struct HeadChecks {
    int plainRead = 0;  // a well-formed read: 200 when the probe works
    std::vector<HeadCheck> cases;
};
HeadChecks checkHeads(AppUnderTest& app);

}  // namespace pacelark::hostile
