#include "features/settings/settings_view_model.h"

#include "features/core/dialog_service.h"
#include "features/settings/settings_theme.h"
#include "services/app_info/app_info.h"
#include "themes/platform_brightness.h"
#include "themes/theme_provider.h"

namespace pacelark {
namespace {

constexpr int kThemeFadeMs = 200;

// Runs apart from the page: only the container is used once the dialog has answered.
QCoro::Task<void> askThemeMode(state::Container& container, QString current)
{
    DialogOptions options;
    options.emplace_back("Light", QString("light"));
    options.emplace_back("Dark", QString("dark"));
    options.emplace_back("System", QString("system"));
    const auto chosen = co_await DialogService::instance().showRadioListDialog(std::move(options), current);
    if (!chosen)
        co_return;
    const ThemeMode mode = themeModeFromName(chosen->toString().toStdString());
    state::readNotifier(container, themeProvider)->setMode(mode);
}

}  // namespace

SettingsViewModel::SettingsViewModel(QObject* parent)
    : ViewModel(parent), links_(settingsLinks(productAddresses())), colors_(new SchemeColors(this))
{
}

QString SettingsViewModel::themeModeLabel() const
{
    if (themeMode_.isEmpty())
        return themeMode_;
    return themeMode_.left(1).toUpper() + themeMode_.mid(1);
}

void SettingsViewModel::build(state::Ref ref)
{
    const ThemeStatePtr theme = ref.watch(themeProvider);
    const Brightness platform = ref.watch(platformBrightnessProvider);
    const AppInfo info = ref.watch(packageInfoProvider);

    themeMode_ = QString::fromUtf8(themeModeName(theme->mode()));
    version_ = QString::fromStdString(info.version);
    buildNumber_ = QString::fromStdString(info.buildNumber);
    dark_ = theme->currentTheme(platform).dark();
    const SettingsColors light = settingsTheme(theme->light());
    const SettingsColors dark = settingsTheme(theme->dark());
    colors_->animateTo((dark_ ? dark : light).toMap(), colored_ ? kThemeFadeMs : 0);
    colored_ = true;
    emit changed();
}

void SettingsViewModel::chooseThemeMode()
{
    askThemeMode(container(), themeMode_);
}

void SettingsViewModel::openWebsite()
{
    launch(links_.website, LaunchMode::platformDefault);
}

void SettingsViewModel::contactSupport()
{
    launch(links_.contactSupport, LaunchMode::platformDefault);
}

void SettingsViewModel::sendFeedback()
{
    launch(links_.sendFeedback, LaunchMode::platformDefault);
}

void SettingsViewModel::openTermsOfUse()
{
    launch(links_.termsOfUse, LaunchMode::inAppWebView);
}

void SettingsViewModel::openPrivacyPolicy()
{
    launch(links_.privacyPolicy, LaunchMode::inAppWebView);
}

// Handed over without waiting for or checking the outcome.
void SettingsViewModel::launch(const QUrl& url, LaunchMode mode)
{
    state::read(container(), urlLauncherProvider)->launch(url, mode);
}

}  // namespace pacelark
