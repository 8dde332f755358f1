#include "themes/desktop_brightness.h"

#include <QCoreApplication>
#include <QEvent>

namespace pacelark {

DesktopBrightness::DesktopBrightness(std::unique_ptr<DesktopColorScheme> scheme, QObject* parent)
    : PlatformBrightness(parent), scheme_(std::move(scheme))
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    connect(scheme_.get(), &DesktopColorScheme::preferenceChanged, this, &DesktopBrightness::refresh);
    current_ = read();
}

Brightness DesktopBrightness::read() const
{
    switch (scheme_->preference()) {
    case DesktopColorScheme::Preference::dark:
        return Brightness::dark;
    case DesktopColorScheme::Preference::light:
        return Brightness::light;
    case DesktopColorScheme::Preference::none:
        break;
    }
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
        // A setting that announces no change of its own is read again first.
        scheme_->refresh();
        refresh();
        break;
    default:
        break;
    }
    return PlatformBrightness::eventFilter(watched, event);
}

}  // namespace pacelark
