#include "themes/desktop_brightness.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusPendingCallWatcher>
#include <QEvent>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace pacelark {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// The number inside a D-Bus variant; the older "Read" wraps it twice.
std::optional<uint> colorSchemeValue(QVariant value)
{
    for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

#ifdef Q_OS_WIN
std::optional<Brightness> appsBrightness()
{
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (!light.isValid())
        return std::nullopt;
    return light.toInt() == 0 ? Brightness::dark : Brightness::light;
}
#endif

}  // namespace

DesktopBrightness::DesktopBrightness(QDBusConnection bus, QObject* parent)
    : PlatformBrightness(parent), bus_(std::move(bus))
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    watchPortal();
    current_ = read();
}

void DesktopBrightness::watchPortal()
{
#ifndef Q_OS_WIN
    if (!bus_.isConnected())
        return;
    bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(onPortalSettingChanged(QDBusMessage)));
    askPortal(QStringLiteral("ReadOne"));
#endif
}

// Asked without blocking: until the portal answers, the palette decides.
void DesktopBrightness::askPortal(const QString& method)
{
    auto message = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
    message << kAppearance << kColorScheme;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Portals before ReadOne offer only Read.
            if (method == QLatin1String("ReadOne") &&
                reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                askPortal(QStringLiteral("Read"));
            return;
        }
        // A change announced meanwhile is newer than this answer.
        if (!portalChangeSeen_ && !reply.arguments().isEmpty())
            setPortalScheme(colorSchemeValue(reply.arguments().constFirst()));
    });
}

void DesktopBrightness::onPortalSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3 || arguments.at(0).toString() != kAppearance || arguments.at(1).toString() != kColorScheme)
        return;
    portalChangeSeen_ = true;
    setPortalScheme(colorSchemeValue(arguments.at(2)));
}

void DesktopBrightness::setPortalScheme(std::optional<uint> scheme)
{
    portalScheme_ = scheme;
    refresh();
}

Brightness DesktopBrightness::read() const
{
#ifdef Q_OS_WIN
    if (const auto apps = appsBrightness())
        return *apps;
#else
    if (portalScheme_ == 1u)
        return Brightness::dark;
    if (portalScheme_ == 2u)
        return Brightness::light;
#endif
    return paletteBrightness();
}

void DesktopBrightness::refresh()
{
    const Brightness next = read();
    if (next == current_)
        return;
    current_ = next;
    emit brightnessChanged();
}

bool DesktopBrightness::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
    case QEvent::ApplicationStateChange:
        refresh();
        break;
    default:
        break;
    }
    return PlatformBrightness::eventFilter(watched, event);
}

}  // namespace pacelark
