// The shipped app with an automation socket, for end-to-end tests and benchmarks: the same
// start-up, QML and C++ as `pacelark`, plus a server at $PACELARK_AUTOMATION_SOCKET through
// which another process drives it with input events.
#include "app/app_main.h"
#include "automation_server.h"
#include "support/sanitizer_defaults.h"
#include "utils/clock.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* socketPath = std::getenv("PACELARK_AUTOMATION_SOCKET");
    if (!socketPath || !*socketPath) {
        std::fprintf(stderr, "PACELARK_AUTOMATION_SOCKET is not set\n");
        return 2;
    }
    // A computer whose clock is off by this much (tests of the app's one clock).
    if (const char* skew = std::getenv("PACELARK_TEST_CLOCK_SKEW_MS"); skew && *skew) {
        const auto by = std::chrono::milliseconds(std::strtoll(skew, nullptr, 10));
        pacelark::clock::setNow([by] {
            return std::chrono::time_point_cast<pacelark::Duration>(std::chrono::system_clock::now() + by);
        });
    }
    return pacelark::runApp(argc, argv, [socketPath](pacelark::AppRuntime& runtime) {
        auto* window = qobject_cast<QQuickWindow*>(runtime.engine->rootObjects().constFirst());
        auto* server = new pacelark::e2e::AutomationServer(window, runtime.router.get(), window);
        if (!server->listen(QString::fromLocal8Bit(socketPath)))
            QCoreApplication::exit(3);
    });
}
