#pragma once

#include "themes/platform_brightness.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

namespace pacelark {

// The desktop's light or dark preference. Linux: the colour scheme that desktop portals publish
// ("org.freedesktop.appearance" "color-scheme" of org.freedesktop.portal.Settings on the
// session bus), followed through its change signal. Windows: the apps' light-theme setting
// (AppsUseLightTheme). Where neither says, the application palette decides. Re-read whenever
// the platform announces a palette or theme change.
class DesktopBrightness final : public PlatformBrightness {
    Q_OBJECT
public:
    // `bus` is where the portal is asked (Linux only).
    explicit DesktopBrightness(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    Brightness brightness() const override { return current_; }

public slots:
    // The portal's SettingChanged(group, key, value) signal.
    void onPortalSettingChanged(const QDBusMessage& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchPortal();
    void askPortal(const QString& method);
    void setPortalScheme(std::optional<uint> scheme);
    Brightness read() const;
    void refresh();

    QDBusConnection bus_;
    // 0 no preference, 1 prefers dark, 2 prefers light.
    std::optional<uint> portalScheme_;
    bool portalChangeSeen_ = false;
    Brightness current_ = Brightness::light;
};

}  // namespace pacelark
