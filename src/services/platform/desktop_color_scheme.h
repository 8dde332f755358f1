#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace pacelark {

// The colour scheme the desktop asks apps to use, and its changes. Linux: the desktop portal's
// "org.freedesktop.appearance" "color-scheme" setting (org.freedesktop.portal.Settings on the
// session bus), asked without blocking and followed through its change signal. Windows: the
// apps' light-theme setting (AppsUseLightTheme), read again by refresh(). Elsewhere: no
// preference. Lives on the UI thread.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    enum class Preference { none, dark, light };

    // `busConnection` names the D-Bus connection the portal is asked on (Linux); empty is the
    // user's session bus.
    explicit DesktopColorScheme(const QString& busConnection = {}, QObject* parent = nullptr);
    ~DesktopColorScheme() override;

    Preference preference() const { return preference_; }
    // Reads again a setting that announces no change of its own; the platform's theme-change
    // events call it.
    void refresh();

signals:
    void preferenceChanged();

private:
    class Source;
    void setPreference(Preference preference);

    Preference preference_ = Preference::none;
    std::unique_ptr<Source> source_;
};

}  // namespace pacelark
