#include "app/app_main.h"

#include "app/scene_graph_backend.h"
#include "services/platform/platform_registry.h"

#include <QGuiApplication>
#include <QQuickStyle>

namespace pacelark {

int execApp(AppLauncher& launcher)
{
    QObject::connect(&launcher, &AppLauncher::finished, QCoreApplication::instance(),
                     [](int code) { QCoreApplication::exit(code); });
    launcher.start();
    return QCoreApplication::exec();
}

int runApp(int argc, char** argv, const std::function<void(AppRuntime&)>& onStarted)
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

}  // namespace pacelark
