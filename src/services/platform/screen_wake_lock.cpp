/*
 * Chooses one wake lock implementation at compile time: Windows, D-Bus or one that does nothing.
 * Each call of makePlatformWakeLock builds a separate object with its own hold, so views should
 * share the one from the provider.
 */
#include "services/platform/screen_wake_lock.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(PACELARK_HAS_DBUS_WAKE_LOCK)
#include "services/platform/dbus_screen_wake_lock.h"
#endif

namespace pacelark {
namespace {

#if defined(Q_OS_WIN)
// Windows keeps the display on while the UI thread's execution state asks for it.
class WindowsScreenWakeLock final : public ScreenWakeLock {
public:
    // Without this, a lock destroyed while held would leave the thread's display request in force.
    ~WindowsScreenWakeLock() override { disable(); }
    void enable() override
    {
        // ES_CONTINUOUS keeps the request in force until the next such call. The state belongs to
        // the calling thread, so disable must run on the same thread as enable.
        SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
        held_ = true;
    }
    void disable() override
    {
        if (!held_)
            return;
        // ES_CONTINUOUS on its own clears the display request.
        SetThreadExecutionState(ES_CONTINUOUS);
        held_ = false;
    }

private:
    bool held_ = false;
};
#elif !defined(PACELARK_HAS_DBUS_WAKE_LOCK)
// A platform without a wake lock service.
class NoScreenWakeLock final : public ScreenWakeLock {
public:
    void enable() override {}
    void disable() override {}
};
#endif

}  // namespace

std::shared_ptr<ScreenWakeLock> makePlatformWakeLock()
{
#if defined(Q_OS_WIN)
    return std::make_shared<WindowsScreenWakeLock>();
#elif defined(PACELARK_HAS_DBUS_WAKE_LOCK)
    return std::make_shared<DBusScreenWakeLock>();
#else
    return std::make_shared<NoScreenWakeLock>();
#endif
}

const std::shared_ptr<const state::Provider<std::shared_ptr<ScreenWakeLock>>> screenWakeLockProvider =
    state::Provider<std::shared_ptr<ScreenWakeLock>>::create(
        "screenWakeLockProvider", [](state::Ref) { return makePlatformWakeLock(); }, state::Lifetime::KeepAlive);

}  // namespace pacelark
