#include "services/platform/desktop_color_scheme.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <QSettings>
#else
#include "services/platform/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#endif

#include <functional>
#include <optional>

namespace pacelark {

#if defined(Q_OS_WIN)

// Windows publishes no change signal for this setting; refresh() reads it again.
class DesktopColorScheme::Source {
public:
    Source(DesktopColorScheme& owner, const QString&) : owner_(owner) { refresh(); }
    void refresh()
    {
        const QSettings personalize(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QSettings::NativeFormat);
        const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
        if (!light.isValid())
            owner_.setPreference(Preference::none);
        else
            owner_.setPreference(light.toInt() == 0 ? Preference::dark : Preference::light);
    }

private:
    DesktopColorScheme& owner_;
};

#else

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

// 1 prefers dark, 2 prefers light, anything else no preference.
DesktopColorScheme::Preference preferenceOf(std::optional<uint> scheme)
{
    if (scheme == 1u)
        return DesktopColorScheme::Preference::dark;
    if (scheme == 2u)
        return DesktopColorScheme::Preference::light;
    return DesktopColorScheme::Preference::none;
}

// Receives the portal's SettingChanged(group, key, value) signal.
class SettingReceiver : public QObject {
    Q_OBJECT
public:
    explicit SettingReceiver(std::function<void(const QDBusMessage&)> onChanged) : onChanged_(std::move(onChanged)) {}

public slots:
    void settingChanged(const QDBusMessage& message) { onChanged_(message); }

private:
    std::function<void(const QDBusMessage&)> onChanged_;
};

}  // namespace

class DesktopColorScheme::Source {
public:
    Source(DesktopColorScheme& owner, const QString& connectionName)
        : owner_(owner),
          bus_(connectionName.isEmpty() ? sessionBusIfRunning() : QDBusConnection(connectionName)),
          receiver_([this](const QDBusMessage& message) { onSettingChanged(message); })
    {
        if (!bus_.isConnected())
            return;
        bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), &receiver_,
                     SLOT(settingChanged(QDBusMessage)));
        ask(QStringLiteral("ReadOne"));
    }
    ~Source()
    {
        if (bus_.isConnected())
            bus_.disconnect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                            &receiver_, SLOT(settingChanged(QDBusMessage)));
    }

    // The portal announces its changes.
    void refresh() {}

private:
    // Asked without blocking: until the portal answers there is no preference.
    void ask(const QString& method)
    {
        auto message = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
        message << kAppearance << kColorScheme;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), &receiver_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver_,
                         [this, method](QDBusPendingCallWatcher* call) {
                             call->deleteLater();
                             const QDBusMessage reply = call->reply();
                             if (reply.type() == QDBusMessage::ErrorMessage) {
                                 // Portals before ReadOne offer only Read.
                                 if (method == QLatin1String("ReadOne") &&
                                     reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                                     ask(QStringLiteral("Read"));
                                 return;
                             }
                             // A change announced meanwhile is newer than this answer.
                             if (!changeSeen_ && !reply.arguments().isEmpty())
                                 owner_.setPreference(preferenceOf(colorSchemeValue(reply.arguments().constFirst())));
                         });
    }

    void onSettingChanged(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() < 3 || arguments.at(0).toString() != kAppearance ||
            arguments.at(1).toString() != kColorScheme)
            return;
        changeSeen_ = true;
        owner_.setPreference(preferenceOf(colorSchemeValue(arguments.at(2))));
    }

    DesktopColorScheme& owner_;
    QDBusConnection bus_;
    SettingReceiver receiver_;  // also owns the pending calls: dropping it drops their answers
    bool changeSeen_ = false;
};

#endif

DesktopColorScheme::DesktopColorScheme(const QString& busConnection, QObject* parent)
    : QObject(parent), source_(std::make_unique<Source>(*this, busConnection))
{
}

DesktopColorScheme::~DesktopColorScheme() = default;

void DesktopColorScheme::refresh()
{
    source_->refresh();
}

void DesktopColorScheme::setPreference(Preference preference)
{
    if (preference == preference_)
        return;
    preference_ = preference;
    emit preferenceChanged();
}

}  // namespace pacelark

#if !defined(Q_OS_WIN)
#include "desktop_color_scheme.moc"
#endif
