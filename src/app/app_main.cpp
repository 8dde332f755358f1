#include "app/app_main.h"

#include "app/scene_graph_backend.h"
#include "services/platform/platform_registry.h"

#include <QGuiApplication>
#include <QQuickStyle>

#include <cstdio>
#include <exception>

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

}  // namespace

int runApp(int argc, char** argv, const std::function<void(AppRuntime&)>& onStarted)
{
    registerPlatformServices(defaultPlatformRegistrations());
    QGuiApplication app(argc, argv);
    selectSceneGraphBackend();
    QGuiApplication::setApplicationName("Pacelark");
    QGuiApplication::setDesktopFileName("pacelark");
    QQuickStyle::setStyle("Material");

    std::unique_ptr<AppRuntime> runtime;
    auto starting = startApp(runtime, onStarted);
    const int code = app.exec();
    runtime.reset();
    return code;
}

}  // namespace pacelark
