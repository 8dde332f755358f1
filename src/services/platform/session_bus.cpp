/*
 * Checks the environment and the runtime folder before touching Qt's shared session connection.
 */
#include "services/platform/session_bus.h"

#include <QFileInfo>

namespace pacelark {

QDBusConnection sessionBusIfRunning()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // An empty runtime folder is ruled out first, or the test would look at "/bus".
        if (runtime.isEmpty() || !QFileInfo(runtime + QStringLiteral("/bus")).exists())
            return QDBusConnection(QStringLiteral("pacelark-no-session-bus"));
    }
    return QDBusConnection::sessionBus();
}

}  // namespace pacelark
