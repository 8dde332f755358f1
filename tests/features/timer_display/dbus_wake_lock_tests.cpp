// The Linux wake lock against a private session bus with a stand-in screen saver service.
#include "services/platform/dbus_screen_wake_lock.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace pacelark;
using pacelark::testing::drainEvents;
using pacelark::testing::waitUntil;

namespace {

// org.freedesktop.ScreenSaver as a desktop session offers it; answers to Inhibit can be held
// back to look like a slow session.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int inhibits = 0;
    QList<uint> released;
    // Set before the lock is enabled; it decides per call whether Inhibit replies at once or waits
    // for answerHeld.
    bool holdAnswers = false;
    // Engaged from a held Inhibit until answerHeld, so tests can wait on it to know the request
    // has arrived.
    std::optional<QDBusMessage> heldCall;
    uint lastCookie = 0;

    // Needs a held call, since both optionals are dereferenced unchecked. The reply carries the
    // cookie of the latest Inhibit.
    void answerHeld()
    {
        heldConnection->send(heldCall->createReply(lastCookie));
        heldCall.reset();
    }

public slots:
    uint Inhibit(const QString&, const QString&)
    {
        ++inhibits;
        // The first call gives 41 and the second 42, so a released cookie can be matched to its
        // request.
        lastCookie = 40 + static_cast<uint>(inhibits);
        if (holdAnswers) {
            // A delayed reply stops Qt from sending the return value below. Message and connection
            // are copied because QDBusContext offers them only during the call.
            setDelayedReply(true);
            heldCall = message();
            heldConnection.emplace(connection());
        }
        return lastCookie;
    }
    void UnInhibit(uint cookie) { released << cookie; }

private:
    // Optional because a QDBusConnection cannot be default-constructed.
    std::optional<QDBusConnection> heldConnection;
};

// The placeholder takes the directory in which the daemon creates a socket with a name of its own
// choosing, so the address must be read back from the daemon.
const QString kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A session bus of our own, so tests never touch the user's session.
class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp here, before the daemon or a connection exists, and the test body
        // does not run.
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (the dbus package)";
        // Nothing to activate and nobody else on it: only what a test offers is there.
        const QString dir = pacelark::testing::freshTempDir();
        QFile config(dir + "/bus.conf");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(kBusConfig.arg(dir).toUtf8());
        config.close();
        // With nofork the daemon stays the direct child that TearDown can kill, and its address is
        // printed on standard output.
        daemon.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted(10000));
        // Output may come in pieces, so this waits for a whole line. It gives up after ten seconds
        // without data or when the daemon exits.
        while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
        }
        ASSERT_TRUE(daemon.canReadLine()) << daemon.readAllStandardError().toStdString();
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "wake-lock-client"));
        ASSERT_TRUE(client->isConnected()) << client->lastError().message().toStdString();
    }
    void TearDown() override
    {
        // Also runs after a skip, when there is no connection or process and these calls find
        // nothing to do.
        QDBusConnection::disconnectFromBus("wake-lock-client");
        QDBusConnection::disconnectFromBus("screen-saver");
        daemon.kill();
        daemon.waitForFinished(5000);
    }
    // The service gets its own named connection, so the lock reaches it over the bus as it would
    // another program. Tests call this when the service should appear, which may be after the lock
    // was first refused.
    void offerScreenSaver()
    {
        auto service = QDBusConnection::connectToBus(address, "screen-saver");
        ASSERT_TRUE(service.registerService(DBusScreenWakeLock::kService));
        ASSERT_TRUE(service.registerObject(DBusScreenWakeLock::kPath, &screenSaver, QDBusConnection::ExportAllSlots));
    }

    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> client;
    FakeScreenSaver screenSaver;
};

}  // namespace

TEST_F(PrivateBus, EnablingAgainKeepsOneInhibitionAndDisableReleasesIt)
{
    offerScreenSaver();
    DBusScreenWakeLock lock(*client);
    lock.enable();
    lock.enable();  // while the first request is on its way
    ASSERT_TRUE(waitUntil([&] { return screenSaver.inhibits == 1; }));
    // Gives a wrongly sent second request time to arrive before the count is checked.
    drainEvents();
    lock.enable();  // while held
    drainEvents();
    EXPECT_EQ(screenSaver.inhibits, 1);

    lock.disable();
    ASSERT_TRUE(waitUntil([&] { return screenSaver.released.size() == 1; }));
    EXPECT_EQ(screenSaver.released.front(), screenSaver.lastCookie);
    lock.disable();
    drainEvents();
    EXPECT_EQ(screenSaver.released.size(), 1) << "nothing left to release";

    // A release must leave the lock ready for use: this enable sends a fresh request, the second
    // in all.
    lock.enable();
    ASSERT_TRUE(waitUntil([&] { return screenSaver.inhibits == 2; }));
}

// The cookie is known only from the reply, so a disable before it can release nothing yet. The
// lock has to remember the wish and act on it when the cookie comes.
TEST_F(PrivateBus, DisablingBeforeTheAnswerReleasesOnceItArrives)
{
    offerScreenSaver();
    screenSaver.holdAnswers = true;
    DBusScreenWakeLock lock(*client);
    lock.enable();
    ASSERT_TRUE(waitUntil([&] { return screenSaver.heldCall.has_value(); }));
    lock.disable();
    drainEvents();
    EXPECT_TRUE(screenSaver.released.isEmpty());
    screenSaver.answerHeld();
    ASSERT_TRUE(waitUntil([&] { return screenSaver.released.size() == 1; }));
    EXPECT_EQ(screenSaver.released.front(), screenSaver.lastCookie);
}

TEST_F(PrivateBus, ASessionWithoutTheServiceIsAskedAgainLater)
{
    DBusScreenWakeLock lock(*client);
    lock.enable();  // refused: nobody offers the service yet
    drainEvents();
    offerScreenSaver();
    // Enables at each poll, because the earlier refusal may still be on its way. Repeats while a
    // request is pending or held add no inhibition, so the count stops at 1.
    ASSERT_TRUE(waitUntil([&] {
        lock.enable();
        return screenSaver.inhibits == 1;
    }));

    // No connection was opened under this name, so the object is a disconnected one.
    DBusScreenWakeLock offline(QDBusConnection("not-connected"));
    offline.enable();
    offline.disable();
    drainEvents();
    EXPECT_EQ(screenSaver.inhibits, 1) << "a bus that is not connected is not asked";
}

#include "dbus_wake_lock_tests.moc"
