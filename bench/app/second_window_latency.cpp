#include "second_window_latency.h"

#include "user_flows.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

#include <optional>

namespace pacelark::e2e {

std::vector<double> secondWindowLatenciesMs(AppProcess& controller, int commands)
{
    openSecondScreen(controller);
    const Selector timer = Selector("displayTimer").inWindow(kSecondScreenWindow);
    controller.waitFor(timer);
    // The first timer becomes the active one, not running (a tap pauses a running active timer).
    controller.click(cardPart(0, "timerCardFrame"));
    controller.waitForValue(timer, "refreshing", [](const QString& v) { return v == "false"; });
    controller.request({{"op", "watch"}, {"window", kSecondScreenWindow}, {"name", "displayTimer"}, {"index", 0},
                        {"prop", "refreshing"}});
    controller.request({{"op", "frames"}});
    std::vector<double> latencies;
    const int total = commands + commands % 2;
    for (int i = 0; i < total; ++i) {
        const bool start = i % 2 == 0;
        const qint64 clicked = controller.click(cardPart(0, start ? "playButton" : "pauseButton"));
        const QString expected = start ? "true" : "false";
        QElapsedTimer waited;
        waited.start();
        std::optional<qint64> shown;
        while (!shown) {
            if (waited.elapsed() > 20000)
                controller.fail("command " + QString::number(i) + " never reached the second window");
            for (const auto& event : controller.request({{"op", "frames"}}).value("events").toArray()) {
                const auto e = event.toObject();
                const auto ns = static_cast<qint64>(e.value("ns").toDouble());
                if (!shown && e.value("value").toString() == expected && ns >= clicked)
                    shown = ns;
            }
            if (!shown)
                QThread::msleep(2);
        }
        latencies.push_back(static_cast<double>(*shown - clicked) / 1e6);
    }
    return latencies;
}

}  // namespace pacelark::e2e
