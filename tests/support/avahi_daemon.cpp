#include "support/avahi_daemon.h"

#include "support/temp_dirs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace pacelark::testing {
namespace {

constexpr int kAvahiServerRunning = 2;

const char* const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)";

// No wide-area lookups and nothing published about this computer but the tests' services.
const char* const kAvahiConfig = R"([server]
use-ipv4=yes
use-ipv6=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
[reflector]
[rlimits]
)";

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A daemon that ends with the test process, however that ends.
std::unique_ptr<QProcess> daemonProcess()
{
    auto process = std::make_unique<QProcess>();
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    return process;
}

void stop(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
    process.reset();
}

}  // namespace

AvahiDaemon::AvahiDaemon()
{
    if (startPrivate() || useSystemDaemon())
        skipReason_.reset();
}

AvahiDaemon::~AvahiDaemon()
{
    QDBusConnection::disconnectFromBus("avahi-daemon-check");
    stop(avahi_);
    stop(bus_);
}

bool AvahiDaemon::startPrivate()
{
    if (QStandardPaths::findExecutable("avahi-daemon").isEmpty() || QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
        skipReason_ = "avahi-daemon or dbus-daemon is not installed (packages avahi-daemon, dbus)";
        return false;
    }
    if (geteuid() != 0) {
        skipReason_ = "avahi-daemon needs root to start (its pid file lives in /run/avahi-daemon)";
        return false;
    }
    dir_ = freshTempDir();
    if (!writeFile(dir_ + "/bus.conf", QString::fromLatin1(kBusConfig).arg(dir_).toUtf8())
        || !writeFile(dir_ + "/avahi.conf", kAvahiConfig)) {
        skipReason_ = "cannot write the daemons' configuration";
        return false;
    }
    bus_ = daemonProcess();
    bus_->start("dbus-daemon", {"--config-file=" + dir_ + "/bus.conf", "--nofork", "--print-address=1"});
    if (!bus_->waitForStarted(10000) || !bus_->waitForReadyRead(10000)) {
        skipReason_ = "dbus-daemon did not start: " + bus_->readAllStandardError();
        stop(bus_);
        return false;
    }
    busAddress_ = QString::fromUtf8(bus_->readLine()).trimmed();

    avahi_ = daemonProcess();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress_);
    avahi_->setProcessEnvironment(environment);
    avahi_->setProcessChannelMode(QProcess::MergedChannels);
    avahi_->start("avahi-daemon", {"--no-drop-root", "--no-chroot", "--no-rlimits", "-f", dir_ + "/avahi.conf"});
    if (avahi_->waitForStarted(10000) && waitUntilRunning(busAddress_, 15000))
        return true;
    skipReason_ = "avahi-daemon did not start: " + QString::fromUtf8(avahi_->readAll()).trimmed();
    stop(avahi_);
    stop(bus_);
    busAddress_.clear();
    return false;
}

bool AvahiDaemon::useSystemDaemon()
{
    // An avahi-daemon of the machine's own (the private one could not start beside it).
    const QString system = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/dbus/system_bus_socket");
    if (!waitUntilRunning(system, 1000))
        return false;
    busAddress_ = system;
    return true;
}

bool AvahiDaemon::waitUntilRunning(const QString& busAddress, int timeoutMs)
{
    QDBusConnection::disconnectFromBus("avahi-daemon-check");
    auto connection = QDBusConnection::connectToBus(busAddress, "avahi-daemon-check");
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < timeoutMs) {
        if (avahi_ && avahi_->state() == QProcess::NotRunning)
            return false;
        if (connection.isConnected()) {
            auto call = QDBusMessage::createMethodCall("org.freedesktop.Avahi", "/", "org.freedesktop.Avahi.Server",
                                                       "GetState");
            const QDBusReply<int> state = connection.call(call, QDBus::Block, 1000);
            if (state.isValid() && state.value() == kAvahiServerRunning)
                return true;
        }
        QThread::msleep(100);
    }
    return false;
}

}  // namespace pacelark::testing
