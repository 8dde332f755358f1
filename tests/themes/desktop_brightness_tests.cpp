// The desktop's brightness: the portal's colour scheme over a private session bus, its change
// signal, the older Read method, and the palette where no portal answers.
#include "support/event_loop.h"
#include "themes/desktop_brightness.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace pacelark {
namespace {

using testing::waitUntil;

// A dbus-daemon of the test's own.
class PrivateBus {
public:
    // Without a dbus-daemon, or without an address from it in 5 s, address_ stays empty and ok()
    // is false; the tests then skip.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return;
        // Not forking keeps the daemon as this QProcess's child, so that kill() reaches it. The
        // address is printed on standard output, where it is read below.
        process_.start(daemon, {"--session", "--nofork", "--print-address=1"});
        if (process_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Waiting after the kill lets the process end before the QProcess is destroyed.
        process_.kill();
        process_.waitForFinished();
    }
    bool ok() const { return !address_.isEmpty(); }
    // Qt keeps the connection under `name` for the whole process, so it can be looked up by name
    // later and lasts until disconnectFromBus is called with that name.
    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(address_, name); }

private:
    QProcess process_;
    QString address_;
};

// The part of a desktop portal that publishes settings.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Keeps a pointer, not a copy: PortalFixture assigns the real connection only after this
    // object is built.
    explicit FakePortal(QDBusConnection* bus) : bus_(bus) {}
    // The value both read methods answer: 1 is dark, 2 is light and 0 is no preference.
    uint scheme = 0;
    // When false, ReadOne answers with UnknownMethod, as a portal that has only Read would.
    bool hasReadOne = true;

    // Sends the change signal only. `scheme` stays as it is, so a later read still answers the old
    // value.
    void announce(const QString& group, const QString& key, uint value)
    {
        auto signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                                 "SettingChanged");
        // The signal's third argument has to be a D-Bus variant, so the number is wrapped in a
        // QDBusVariant first.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus_->send(signal);
    }

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        if (!hasReadOne) {
            // Once an error reply is sent, Qt ignores the slot's return value, so the empty
            // variant never reaches the caller.
            sendErrorReply(QDBusError::UnknownMethod, "No such method 'ReadOne'");
            return {};
        }
        if (group != "org.freedesktop.appearance" || key != "color-scheme") {
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return {};
        }
        return QDBusVariant(scheme);
    }
    // The older method wraps the value in a second variant.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != "org.freedesktop.appearance" || key != "color-scheme") {
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

private:
    QDBusConnection* bus_;
};

// A private bus with a fake portal on it, plus the app's own connection to the same bus. Member
// order matters: the bus is built before what uses it, and the portal, which points at portalSide,
// is destroyed before it.
struct PortalFixture {
    explicit PortalFixture(const QString& name) : name_(name)
    {
        if (!bus.ok())
            return;
        portalSide = bus.connect(name + "-portal");
        portalSide.registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots);
        // The service name is claimed last, so whoever finds the portal by name also finds its
        // object.
        portalSide.registerService("org.freedesktop.portal.Desktop");
    }
    ~PortalFixture()
    {
        // Both connections are closed by name while the daemon still runs. Left open, they would
        // stay in Qt's process-wide table, and a later fixture with the same name would get the
        // old ones.
        QDBusConnection::disconnectFromBus(name_ + "-portal");
        QDBusConnection::disconnectFromBus(name_ + "-app");
    }
    // The desktop's colour scheme as the app sees it over this bus.
    std::unique_ptr<DesktopColorScheme> appSide() const
    {
        // The returned handle can be dropped, because the connection stays registered under its
        // name, and the name is what DesktopColorScheme is given.
        bus.connect(name_ + "-app");
        return std::make_unique<DesktopColorScheme>(name_ + "-app");
    }

    QString name_;
    PrivateBus bus;
    // An unconnected placeholder, as QDBusConnection has no default constructor; it stays so when
    // there is no daemon.
    QDBusConnection portalSide{QString()};
    FakePortal portal{&portalSide};
};

// Sets the application palette for a scope.
class ScopedPalette {
public:
    // The old palette is saved before the new one is set. QPalette derives its other colours from
    // the single one given.
    explicit ScopedPalette(const QColor& window) : previous_(QGuiApplication::palette())
    {
        QGuiApplication::setPalette(QPalette(window));
    }
    ~ScopedPalette() { QGuiApplication::setPalette(previous_); }

private:
    QPalette previous_;
};

TEST(DesktopBrightness, FollowsThePortalsColourSchemeAndItsChanges)
{
    PortalFixture f("follows");
    if (!f.bus.ok())
        GTEST_SKIP() << "no dbus-daemon";
    // Set before the app side exists, so dark has to come from reading the setting and not from a
    // signal.
    f.portal.scheme = 1;
    DesktopBrightness brightness(f.appSide());
    int changes = 0;
    QObject::connect(&brightness, &PlatformBrightness::brightnessChanged, [&] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::dark; }));

    f.portal.announce("org.freedesktop.appearance", "color-scheme", 2);
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::light; }));
    // One change to dark and one to light.
    EXPECT_EQ(changes, 2);

    // Other settings are not ours; "no preference" leaves it to the (light) palette.
    f.portal.announce("org.freedesktop.appearance", "accent-color", 1);
    // Both signals carry 1, which would mean dark under the right group and key; each has just one
    // of the two right.
    f.portal.announce("org.gnome.desktop.interface", "color-scheme", 1);
    f.portal.announce("org.freedesktop.appearance", "color-scheme", 1);
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::dark; }));
    // Dark, light and dark again make three, so the unrelated settings added no change of their
    // own.
    EXPECT_EQ(changes, 3);
    f.portal.announce("org.freedesktop.appearance", "color-scheme", 0);
    ASSERT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::light; }));
}

TEST(DesktopBrightness, AnOlderPortalIsAskedWithRead)
{
    PortalFixture f("older");
    if (!f.bus.ok())
        GTEST_SKIP() << "no dbus-daemon";
    // ReadOne fails in this test, so dark can only come from the doubly wrapped answer of Read.
    f.portal.scheme = 1;
    f.portal.hasReadOne = false;
    DesktopBrightness brightness(f.appSide());
    EXPECT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::dark; }));
}

TEST(DesktopBrightness, WithoutAPortalOrAPreferenceThePaletteDecidesAndIsFollowed)
{
    PrivateBus bus;
    if (!bus.ok())
        GTEST_SKIP() << "no dbus-daemon";
    // Two ways to have no portal: a working bus on which nobody owns the portal's name, and a
    // connection that never came up.
    const QDBusConnection noPortal = bus.connect("palette-app");
    const QDBusConnection disconnected = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "palette-none");
    for (const QDBusConnection& connection : {noPortal, disconnected}) {
        DesktopBrightness brightness(std::make_unique<DesktopColorScheme>(connection.name()));
        // Lets queued work run first, so that light is checked after the events and not merely as
        // a starting value.
        testing::drainEvents();
        EXPECT_EQ(brightness.brightness(), Brightness::light);
        {
            // A window colour of 0x20 grey turns the result dark. Leaving the scope restores the
            // palette, and the next check expects light again.
            ScopedPalette dark(QColor(0x20, 0x20, 0x20));
            EXPECT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::dark; }));
        }
        EXPECT_TRUE(waitUntil([&] { return brightness.brightness() == Brightness::light; }));
    }
    QDBusConnection::disconnectFromBus("palette-app");
    QDBusConnection::disconnectFromBus("palette-none");
}

}  // namespace
}  // namespace pacelark

#include "desktop_brightness_tests.moc"
