#include "app/startup.h"

#include "app/app_icon.h"

#include "engine/republish.h"
#include "features/core/app_scope.h"
#include "features/core/quit_guard.h"
#include "services/cloud_setup/configured_database.h"
#include "services/providers/default_database.h"
#include "engine/share/controller_share.h"
#include "engine/remote/remote_control.h"
#include "services/database/open_database.h"
#include "services/preferences/preferences_provider.h"

#include <QFontDatabase>
#include <QQuickStyle>

#include <stdexcept>

namespace pacelark {
namespace {

// Cloud Firestore when a cloud project is set up (in the app or the build) or an emulator is
// given, else the embedded database in the user's data folder.
QCoro::Task<RunDatabase> initialiseCloudClient(const db::CloudOptions& build)
{
    auto opened = cloud_setup::openConfiguredDatabase(build);
    co_return RunDatabase{std::move(opened.database), std::move(opened.inUse)};
}

}  // namespace

AppRuntime::~AppRuntime()
{
    // In the order the members would go by themselves; what they write while going is
    // written too.
    sessionEnd.reset();
    windowGeometry.reset();
    secondScreen.reset();
    displayWindows.reset();
    engine.reset();
    router.reset();
    routeSaver.reset();
    container.reset();
    if (preferences)
        preferences->finishWrites();
    clockSync.reset();
    // Closed with the run (once what it still runs has let go), not kept for a later run.
    database = {};
}

std::unique_ptr<AppRuntime> makeRuntime(std::shared_ptr<PreferencesStore> preferences, AppInfo info,
                                        RunDatabase database)
{
    auto runtime = std::make_unique<AppRuntime>();
    runtime->preferences = preferences;
    runtime->appInfo = info;
    runtime->database = database;
    runtime->container = std::make_unique<state::Container>(std::vector<state::Override>{
        state::overrideWithValue(sharedPrefsProvider, preferences),
        state::overrideWithValue(defaultDatabaseProvider, database),
        state::overrideWithValue(packageInfoProvider, info),
    });
    auto* container = runtime->container.get();
    runtime->routeSaver = std::make_unique<RouteSaver>(*container);
    auto* saver = runtime->routeSaver.get();
    runtime->router = std::make_unique<Router>([container] { return lastRouteRedirect(*container); },
                                               [saver](const QString& location) { saver->didChangeTop(location); });
    AppScope::install(container, runtime->router.get());
    return runtime;
}

void loadIconFont()
{
    static const bool loaded = QFontDatabase::addApplicationFont(":/fonts/MaterialIcons-Regular.ttf") >= 0;
    (void)loaded;
}

void showRootWindow(AppRuntime& runtime)
{
    loadIconFont();
    runtime.engine = std::make_unique<QQmlApplicationEngine>();
    // Shown once it has been placed.
    runtime.engine->setInitialProperties({{"router", QVariant::fromValue(runtime.router.get())}, {"visible", false}});
    runtime.engine->addImportPath("qrc:/qt/qml");
    runtime.engine->load(QUrl("qrc:/qt/qml/Pacelark/App/qml/Main.qml"));
    auto* window = runtime.engine->rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QWindow*>(runtime.engine->rootObjects().constFirst());
    if (!window)
        throw std::runtime_error("the root window could not be loaded");
    useAppIconAfterFirstFrame(*qobject_cast<QQuickWindow*>(window));
    runtime.windowGeometry = std::make_unique<WindowGeometry>(runtime.preferences, window);
    runtime.secondScreen = std::make_unique<SecondScreenWindow>(*runtime.container, *runtime.engine,
                                                                qobject_cast<QQuickWindow*>(window));
    // Ending the app once nothing would stop (or the user said Quit) is the window's own quit.
    QuitGuard::instance().setQuitAction([engine = QPointer<QQmlEngine>(runtime.engine.get())] {
        if (engine)
            emit engine->quit();
        else
            QCoreApplication::quit();
    });
    runtime.sessionEnd = std::make_unique<SessionEnd>([&runtime] {
        if (runtime.windowGeometry)
            runtime.windowGeometry->recordNow();
        runtime.preferences->finishWrites();
    });
}

QCoro::Task<std::unique_ptr<AppRuntime>> startUp(db::CloudOptions cloud)
{
    auto database = co_await initialiseCloudClient(cloud);
    auto preferences = co_await PreferencesStore::openDefault();
    const AppInfo info = readAppInfo();
    auto runtime = makeRuntime(std::move(preferences), info, std::move(database));
    // Every device counts on the cloud database's clock, so that a display whose clock is off
    // shows what the controller shows. On this computer alone there is only one clock.
    if (!runtime->database.embedded()) {
        runtime->clockSync = std::make_unique<db::ClockSync>(*runtime->database.database, db::ClockSync::Other::cloudDatabase);
        runtime->clockSync->install();
    }
    // A controller shared on the local network is shared again from the start, whatever page opens.
    state::read(*runtime->container, controllerShareProvider);
    // Remote control too: control surfaces and browsers find it as soon as the app runs.
    state::read(*runtime->container, remoteControlProvider);
    showRootWindow(*runtime);
    republishLastTimer(runtime->preferences, runtime->database.database);  // not awaited
    co_return runtime;
}

}  // namespace pacelark
