#include "app/app_main.h"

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
    QGuiApplication::setApplicationName("Pacelark");
    QGuiApplication::setDesktopFileName("pacelark");
    QQuickStyle::setStyle("Material");

    AppLauncher launcher(db::CloudOptions::fromBuild(), onStarted);
    return execApp(launcher);
}

}  // namespace pacelark
