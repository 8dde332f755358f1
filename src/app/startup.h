#pragma once

#include "app/instance/display_windows.h"
#include "app/router/route_saver.h"
#include "app/router/router.h"
#include "app/second_screen/second_screen_window.h"
#include "app/session_end.h"
#include "app/window_geometry.h"
#include "services/app_info/app_info.h"
#include "services/database/clock_sync.h"
#include "services/cloud_setup/configured_database.h"
#include "services/providers/default_database.h"
#include "services/preferences/preferences_store.h"
#include "state/container.h"

#include <QQmlApplicationEngine>
#include <qcoro/qcorotask.h>

#include <memory>

namespace pacelark {

// Everything start-up brings up, kept for the whole run.
struct AppRuntime {
    // The run's preference writes are on disk once it has gone, whatever still holds the store.
    ~AppRuntime();

    std::shared_ptr<PreferencesStore> preferences;
    RunDatabase database;
    // Keeps the process's clock on the cloud database's (none for the embedded database).
    std::unique_ptr<db::ClockSync> clockSync;
    AppInfo appInfo;
    std::unique_ptr<state::Container> container;
    std::unique_ptr<RouteSaver> routeSaver;
    std::unique_ptr<Router> router;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // After the engine, so that it goes before it.
    std::unique_ptr<SecondScreenWindow> secondScreen;
    // The display windows the command line opened; also before the engine.
    std::unique_ptr<DisplayWindows> displayWindows;
    std::unique_ptr<WindowGeometry> windowGeometry;
    std::unique_ptr<SessionEnd> sessionEnd;
};

// Brings the app up in its fixed order, each step awaited before the next: the cloud client
// (with the given connection options; the run owns the database it opens), the preferences store, the application information, the
// state container with its two fixed values, then the root window. Throws when a step fails;
// the window is then never shown. Once up, a timer publish lost in the last run is repaired.
QCoro::Task<std::unique_ptr<AppRuntime>> startUp(db::CloudOptions cloud = cloud_setup::buildCloudOptions());

// The state container and router over an opened store and database: the part of start-up that
// tests reuse.
std::unique_ptr<AppRuntime> makeRuntime(std::shared_ptr<PreferencesStore> preferences, AppInfo info,
                                        RunDatabase database);

// Makes the icon font (which travels inside the binary) available to the windows.
void loadIconFont();

// Loads the root window into the runtime's engine and shows it where it was last time, and the
// second-screen window when it was open at the end of the last run.
void showRootWindow(AppRuntime& runtime);

}  // namespace pacelark
