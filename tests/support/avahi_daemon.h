#pragma once

#include <QProcess>
#include <QString>

#include <memory>
#include <optional>

namespace pacelark::testing {

// A real Avahi daemon for discovery tests, on a system bus of its own: a private dbus-daemon
// plus avahi-daemon publishing on this computer's interfaces (loopback included). Starting it
// needs root (the daemon keeps its pid file in /run/avahi-daemon) and no other avahi-daemon
// running; when a daemon already runs on the machine's own system bus, that one is used.
// Processes started by a test reach it through DBUS_SYSTEM_BUS_ADDRESS.
class AvahiDaemon {
public:
    // Starts it, or records why it cannot run here (see skipReason()).
    AvahiDaemon();
    ~AvahiDaemon();
    AvahiDaemon(const AvahiDaemon&) = delete;
    AvahiDaemon& operator=(const AvahiDaemon&) = delete;

    // Why discovery cannot be tested here; nothing when the daemon runs.
    const std::optional<QString>& skipReason() const { return skipReason_; }
    // The address of its system bus (the form of DBUS_SYSTEM_BUS_ADDRESS).
    const QString& busAddress() const { return busAddress_; }

private:
    bool startPrivate();
    bool useSystemDaemon();
    bool waitUntilRunning(const QString& busAddress, int timeoutMs);

    QString dir_;
    QString busAddress_;
    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> avahi_;
    std::optional<QString> skipReason_;
};

}  // namespace pacelark::testing
