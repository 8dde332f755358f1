#include "services/platform/session_bus.h"

#include "support/temp_dirs.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace pacelark {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char* name, const QByteArray& value)
    {
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->wasSet ? qputenv(it->name, it->value) : qunsetenv(it->name);
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

TEST(SessionBus, WithoutAnAddressOrTheRuntimeSocketNoBusIsStarted)
{
    const QString folder = testing::freshTempDir();
    // libdbus would start a bus with dbus-launch from the PATH; this one leaves a mark.
    const QString launcher = folder + "/dbus-launch";
    QFile script(launcher);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\n/usr/bin/touch '" + folder + "/launched'\nexit 1\n").toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ScopedEnvironment environment;
    environment.unset("DBUS_SESSION_BUS_ADDRESS");
    environment.set("XDG_RUNTIME_DIR", folder.toUtf8());
    environment.set("DISPLAY", ":97");
    environment.set("PATH", folder.toUtf8());

    EXPECT_FALSE(sessionBusIfRunning().isConnected());
    EXPECT_FALSE(QFileInfo::exists(folder + "/launched"));
}

}  // namespace
}  // namespace pacelark
