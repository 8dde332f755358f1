#include "app/app_main.h"

#include "app/one_instance.h"
#include "app/instance/start_arguments.h"
#include "app/scene_graph_backend.h"
#include "services/cloud_setup/configured_database.h"
#include "services/platform/app_restart.h"
#include "services/platform/open_files_limit.h"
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

// A window asks the platform for its next frame, which Qt's platform layer then holds back for
// an idle time (5 ms by default) to gather more changes. A countdown changes a few times a
// second at most, so the wait only delays a command reaching the screen; changes made in one
// pass of the event loop still share one frame. A value the user set is kept.
void drawChangesWithoutIdleWait()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

int runOnce(const StartArguments& start, const std::function<void(AppRuntime&)>& onStarted)
{
    registerPlatformServices(defaultPlatformRegistrations());
    drawChangesWithoutIdleWait();
    raiseOpenFilesLimit();
    std::vector<char*> argv;
    for (const std::string& argument : start.toolkit)
        argv.push_back(const_cast<char*>(argument.c_str()));
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    QGuiApplication app(argc, argv.data());
    if (const auto refused = refuseLeftovers(QGuiApplication::arguments().mid(1)))
        return *refused;
    // Before anything in the data folder is read: a second start hands over and ends here.
    InstanceClaim claim = claimDataFolder(appDataFolder(), start.own);
    if (!claim.hold)
        return claim.exitCode;
    selectSceneGraphBackend();
    QGuiApplication::setApplicationName("Pacelark");
    QGuiApplication::setDesktopFileName("pacelark");
    QQuickStyle::setStyle("Material");

    AppLauncher launcher(cloud_setup::buildCloudOptions(), [&](AppRuntime& runtime) {
        claim.hold->attach(runtime, start.wanted);
        if (onStarted)
            onStarted(runtime);
    });
    return execApp(launcher);
}

}  // namespace

int runApp(int argc, char** argv, const std::function<void(AppRuntime&)>& onStarted)
{
    // Taken before the toolkit removes its own arguments from argv.
    const std::vector<std::string> arguments(argv, argv + argc);
    const StartArguments start = readStartArguments(arguments);
    if (start.exitCode)
        return *start.exitCode;
    const int code = runOnce(start, onStarted);
    // Everything of this run is shut down (pending preference writes included) before the new
    // run takes the process's place.
    if (restartWasRequested())
        startAgainInPlace(arguments);
    return code;
}

}  // namespace pacelark
