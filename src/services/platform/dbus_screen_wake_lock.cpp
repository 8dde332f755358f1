#include "services/platform/dbus_screen_wake_lock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace pacelark {
namespace {

constexpr const char* kApplication = "Pacelark";
constexpr const char* kReason = "Showing a timer";

}  // namespace

DBusScreenWakeLock::DBusScreenWakeLock(QDBusConnection connection) : connection_(std::move(connection))
{
}

DBusScreenWakeLock::~DBusScreenWakeLock()
{
    // A hold still being requested ends with this process's bus connection.
    if (hold_ == Hold::held)
        release(cookie_);
}

void DBusScreenWakeLock::enable()
{
    wanted_ = true;
    if (hold_ == Hold::none)
        requestInhibit();
}

void DBusScreenWakeLock::disable()
{
    wanted_ = false;
    if (hold_ == Hold::held) {
        hold_ = Hold::none;
        release(cookie_);
    }
    // A request still on its way is released when its answer arrives.
}

void DBusScreenWakeLock::requestInhibit()
{
    if (!connection_.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
    call << QString(kApplication) << QString(kReason);
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), &context_);
    hold_ = Hold::requested;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_, [this, watcher] {
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        onInhibitAnswered(!reply.isError(), reply.isError() ? 0 : reply.value());
    });
}

void DBusScreenWakeLock::onInhibitAnswered(bool ok, std::uint32_t cookie)
{
    hold_ = Hold::none;
    // Refused (no screen saver in this session): the next enable asks again.
    if (!ok)
        return;
    if (wanted_) {
        hold_ = Hold::held;
        cookie_ = cookie;
    } else {
        release(cookie);
    }
}

void DBusScreenWakeLock::release(std::uint32_t cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
    call << static_cast<uint>(cookie);
    connection_.send(call);
}

}  // namespace pacelark
