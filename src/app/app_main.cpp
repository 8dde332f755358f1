#include "app/app_main.h"

#include "app/scene_graph_backend.h"
#include "services/platform/app_restart.h"
#include "services/platform/platform_registry.h"

#include <QGuiApplication>
#include <QQuickStyle>

#include <string>
#include <vector>

namespace pacelark {

int execApp(AppLauncher& launcher)
{
    QObject::connect(&launcher, &AppLauncher::finished, QCoreApplication::instance(),
                     [](int code) { QCoreApplication::exit(code); });
    launcher.start();
    return QCoreApplication::exec();
}

namespace {

int runOnce(int argc, char** argv, const std::function<void(AppRuntime&)>& onStarted)
{
    registerPlatformServices(defaultPlatformRegistrations());
    QGuiApplication app(argc, argv);
    selectSceneGraphBackend();
    QGuiApplication::setApplicationName("Pacelark");
    QGuiApplication::setDesktopFileName("pacelark");
    QQuickStyle::setStyle("Material");

    AppLauncher launcher(db::CloudOptions::fromBuild(), onStarted);
    return execApp(launcher);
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
