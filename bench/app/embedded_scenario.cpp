/*
 * Times a controller and a display that share one SQLite file, so a command passes from one
 * process to the other through it. The controller starts first because the display connects with
 * the id of the schedule created there.
 */
#include "measures.h"
#include "scenarios.h"
#include "user_flows.h"

#include <QTemporaryDir>

namespace pacelark::bench {

void measureOverEmbeddedDatabase(const Settings& settings, RunFigures& figures)
{
    // Declared before the two processes, so it is destroyed after them and the folder outlives
    // both.
    QTemporaryDir root;
    const QString file = root.path() + "/documents.sqlite3";
    e2e::AppProcess controller("controller", {root.path() + "/controller", std::nullopt, file});
    e2e::AppProcess display("display", {root.path() + "/display", std::nullopt, file});

    // Start-up and memory on the embedded database are printed, not summarised.
    const FloorFigures controllerFloor = startAgainstFloor(controller, "controller (embedded)", "", figures);
    const auto schedule = createScheduleOnFirstStart(controller, "Bench", {{"10000", "Talk", "1:00:00"}});
    controller.click(e2e::cardPart(0, "playButton"));
    const FloorFigures displayFloor = startAgainstFloor(display, "display (embedded)", "", figures);
    connectDisplayOnFirstStart(display, schedule.controllerId);

    // The first click of the series is a pause, so the card started above must still be running
    // here.
    recordCommandLatencies(controller, display, settings.commands, "embedded", figures);

    peakMemoryAgainstFloor(controller, controllerFloor, "controller (embedded)", "", figures);
    peakMemoryAgainstFloor(display, displayFloor, "display (embedded)", "", figures);
    controller.quit();
    display.quit();
}

}  // namespace pacelark::bench
