#include "app/app_main.h"

#include "services/platform/app_restart.h"
#include "services/platform/platform_registry.h"

#include <QGuiApplication>
#include <QQuickStyle>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace pacelark {
namespace {

QCoro::Task<void> startApp(std::unique_ptr<AppRuntime>& runtime, std::function<void(AppRuntime&)> onStarted)
{
    try {
        runtime = co_await startUp();
        if (onStarted)
            onStarted(*runtime);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pacelark: start-up failed: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

int runOnce(int argc, char** argv, const std::function<void(AppRuntime&)>& onStarted)
{
    registerPlatformServices(defaultPlatformRegistrations());
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Pacelark");
    QGuiApplication::setDesktopFileName("pacelark");
    QQuickStyle::setStyle("Material");

    std::unique_ptr<AppRuntime> runtime;
    auto starting = startApp(runtime, onStarted);
    const int code = app.exec();
    runtime.reset();
    return code;
}

}  // namespace

int runApp(int argc, char** argv, const std::function<void(AppRuntime&)>& onStarted)
{
    // Taken before the toolkit removes its own arguments from argv.
    const std::vector<std::string> arguments(argv, argv + argc);
    const int code = runOnce(argc, argv, onStarted);
    // Everything of this run is shut down (pending preference writes included) before the new
    // run takes the process's place.
    if (restartWasRequested())
        startAgainInPlace(arguments);
    return code;
}

}  // namespace pacelark
