#include "second_window_latency.h"

#include "measures.h"
#include "user_flows.h"

namespace pacelark::e2e {

std::vector<double> secondWindowLatenciesMs(AppProcess& controller, int commands)
{
    openSecondScreen(controller);
    const Selector timer = Selector("displayTimer").inWindow(kSecondScreenWindow);
    controller.waitFor(timer);
    // The first timer becomes the active one, not running (a tap pauses a running active timer).
    controller.click(cardPart(0, "timerCardFrame"));
    controller.waitForValue(timer, "refreshing", [](const QString& v) { return v == "false"; });
    return bench::clickToFrameLatenciesMs(controller, controller,
                                          {{"window", kSecondScreenWindow}, {"name", "displayTimer"}, {"index", 0}},
                                          commands + commands % 2, true);
}

}  // namespace pacelark::e2e
