#pragma once

#include "features/theme/scheme_colors.h"
#include "features/core/view_model.h"
#include "features/settings/settings_links.h"
#include "services/platform/url_launcher.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The settings page: the theme mode and its choice, the contact and legal links, the version
// and build number, and the list's colours for the theme in effect.
class SettingsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
    Q_PROPERTY(QString themeModeLabel READ themeModeLabel NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString buildNumber READ buildNumber NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    // listBackground, sectionBackground, sectionTitle, leadingIcon, tileTitle, tileDescription.
    Q_PROPERTY(pacelark::SchemeColors* colors READ colors CONSTANT)
public:
    explicit SettingsViewModel(QObject* parent = nullptr);

    QString themeMode() const { return themeMode_; }
    QString themeModeLabel() const;
    QString version() const { return version_; }
    QString buildNumber() const { return buildNumber_; }
    bool dark() const { return dark_; }
    SchemeColors* colors() const { return colors_; }

    // Asks for the theme mode (Light, Dark, System) and stores the answer; a dismissal changes
    // nothing.
    Q_INVOKABLE void chooseThemeMode();
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void contactSupport();
    Q_INVOKABLE void sendFeedback();
    Q_INVOKABLE void openTermsOfUse();
    Q_INVOKABLE void openPrivacyPolicy();

signals:
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    void launch(const QUrl& url, LaunchMode mode);

    SettingsLinks links_;
    QString themeMode_;
    QString version_;
    QString buildNumber_;
    bool dark_ = false;
    bool colored_ = false;
    SchemeColors* colors_;
};

}  // namespace pacelark
