#pragma once

#include "services/platform/screen_wake_lock.h"
#include "services/platform/session_bus.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>

namespace pacelark {

// The wake lock of a Linux desktop session: Inhibit and UnInhibit of the session bus's
// org.freedesktop.ScreenSaver, called asynchronously so the UI never waits for the bus. A bus
// that is not connected, or a session without the service, leaves the screen as it is.
class DBusScreenWakeLock final : public ScreenWakeLock {
public:
    explicit DBusScreenWakeLock(QDBusConnection connection = sessionBusIfRunning());
    ~DBusScreenWakeLock() override;

    void enable() override;
    void disable() override;

    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

private:
    enum class Hold { none, requested, held };
    void requestInhibit();
    void onInhibitAnswered(bool ok, std::uint32_t cookie);
    void release(std::uint32_t cookie);

    QDBusConnection connection_;
    QObject context_;  // owns the watchers of pending calls; dropping it drops their answers
    Hold hold_ = Hold::none;
    bool wanted_ = false;
    std::uint32_t cookie_ = 0;
};

}  // namespace pacelark
