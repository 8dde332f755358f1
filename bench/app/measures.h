#pragma once

#include "app_process.h"
#include "figures.h"
#include "floor_process.h"

#include <QJsonObject>

#include <string>
#include <vector>

namespace pacelark::bench {

// Starts the app, waits for its first frame, then starts the floor program on the backend the
// app chose. Prints both start-up times; records "start-up ratio to floor (<role>)" unless
// `recordAs` is empty. Returns the floor's figures for the memory comparison at the end.
FloorFigures startAgainstFloor(e2e::AppProcess& app, const std::string& what, const std::string& recordAs,
                               RunFigures& figures);

// The app's peak memory so far over the floor's; records "peak RSS over floor MiB (<role>)"
// unless `recordAs` is empty.
void peakMemoryAgainstFloor(e2e::AppProcess& app, const FloorFigures& floor, const std::string& what,
                            const std::string& recordAs, RunFigures& figures);

// Clicks pause and start in turn on the controller's first card, beginning with start when
// `firstStarts`, and gives for each click the time from its release to the first frame of
// `watcher` that shows the new running state of the timer `watch` names (an automation
// request's selector: "name", "index", perhaps "window"). The watcher may be the controller.
std::vector<double> clickToFrameLatenciesMs(e2e::AppProcess& controller, e2e::AppProcess& watcher,
                                            const QJsonObject& watch, int commands, bool firstStarts);

// The same for the display's timer, the controller's first card running at the start.
std::vector<double> commandLatenciesMs(e2e::AppProcess& controller, e2e::AppProcess& display, int commands);

// The same for a cue: blackout on and off in turn, to the display's frame that hides or shows
// its timer.
std::vector<double> cueLatenciesMs(e2e::AppProcess& controller, e2e::AppProcess& display, int commands);

// Records p50 and p95 of `commands` latencies as "command to display p50/p95 ms (<database>)",
// and of as many cues as "cue to display p50/p95 ms (<database>)".
void recordCommandLatencies(e2e::AppProcess& controller, e2e::AppProcess& display, int commands,
                            const std::string& database, RunFigures& figures);

// Reads both apps' corrected clocks `readings` times over about two seconds and records the
// largest difference as "display vs controller time left, clocks 5 s apart, max |difference| ms
// (<database>)" (the display is started with its clock 5 s off), beside the same for their own
// clocks ("… uncorrected") and the widest uncertainty of a reading.
void recordClockAgreement(e2e::AppProcess& controller, e2e::AppProcess& display, int readings,
                          const std::string& database, RunFigures& figures);

// CPU seconds the process uses per wall-clock second over the next `seconds`.
double cpuPerWallSecond(e2e::AppProcess& app, double seconds);

}  // namespace pacelark::bench
