#include "measures.h"
#include "scenarios.h"
#include "user_flows.h"

#include <QTemporaryDir>

namespace pacelark::bench {

void measureOverLocalNetwork(const Settings& settings, RunFigures& figures)
{
    QTemporaryDir root;
    // Each with an embedded database of its own: the display reads the controller's share.
    e2e::AppProcess controller("controller", {root.path() + "/controller", std::nullopt, std::nullopt});
    // The display's clock runs 5 s fast: it counts on its controller's clock all the same.
    e2e::AppProcess display("display", {root.path() + "/display", std::nullopt, std::nullopt, {}, std::chrono::seconds(5)});
    controller.start();
    const auto schedule = createScheduleOnFirstStart(controller, "Bench", {{"10000", "Talk", "1:00:00"}});
    const int port = e2e::shareOnTheLocalNetwork(controller);
    controller.click(e2e::cardPart(0, "playButton"));
    display.start();
    connectDisplayOnFirstStart(display, schedule.controllerId + "@127.0.0.1:" + QString::number(port));

    recordCommandLatencies(controller, display, settings.commands, "local network", figures);
    recordClockAgreement(controller, display, 20, "local network", figures);
    controller.quit();
    display.quit();
}

}  // namespace pacelark::bench
