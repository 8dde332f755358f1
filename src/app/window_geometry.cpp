#include "app/window_geometry.h"

#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"

#include <QGuiApplication>
#include <QScreen>

namespace pacelark {
namespace {

// The screens there are now, the primary one first, each with the room a window inside a frame
// of `frame` has: the frame too must stay on the screen.
std::vector<ScreenArea> currentScreens(QMargins frame)
{
    const auto room = [&](QScreen* screen) {
        return screen->availableGeometry().adjusted(frame.left(), frame.top(), -frame.right(), -frame.bottom());
    };
    std::vector<ScreenArea> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back({primary->name(), room(primary)});
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.push_back({screen->name(), room(screen)});
    }
    return screens;
}

}  // namespace

WindowGeometry::WindowGeometry(std::shared_ptr<PreferencesStore> preferences, QWindow* window)
    : preferences_(std::move(preferences)), window_(window)
{
    const auto text = preferences_->getString(preference_keys::windowGeometry);
    const auto saved = text ? parsePlacement(*text) : std::nullopt;
    // Created first, so that the frame is known where the platform knows it before showing.
    window->create();
    const auto screens = currentScreens(window->frameMargins());
    if (screens.empty()) {
        window->show();
    } else {
        if (saved) {
            placement_ = fitPlacement(*saved, screens, window->minimumSize());
            written_ = *text;
        } else {
            placement_ = firstPlacement(window->size(), screens, window->minimumSize());
        }
        window->setGeometry(placement_.geometry);
        window->show();
        // After showing: the root window drops a state set before it is first shown. Leaving
        // full screen later returns to the normal (or maximised) place set here.
        Qt::WindowStates states = Qt::WindowNoState;
        if (placement_.maximized)
            states |= Qt::WindowMaximized;
        if (placement_.fullScreen)
            states |= Qt::WindowFullScreen;
        if (states != Qt::WindowNoState)
            window->setWindowStates(states);
    }

    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &WindowGeometry::record);
    const auto soon = [this] { settle_.start(); };
    connect(window, &QWindow::xChanged, this, soon);
    connect(window, &QWindow::yChanged, this, soon);
    connect(window, &QWindow::widthChanged, this, soon);
    connect(window, &QWindow::heightChanged, this, soon);
    connect(window, &QWindow::visibilityChanged, this, soon);
    connect(window, &QWindow::screenChanged, this, soon);
}

void WindowGeometry::recordNow()
{
    if (!settle_.isActive())
        return;
    settle_.stop();
    record();
}

void WindowGeometry::record()
{
    if (!window_ || !window_->screen())
        return;
    switch (window_->visibility()) {
    case QWindow::Windowed:
        placement_.geometry = window_->geometry();
        placement_.maximized = false;
        placement_.fullScreen = false;
        break;
    case QWindow::Maximized:
        // The normal geometry stays the one it had before: un-maximising returns there.
        placement_.maximized = true;
        placement_.fullScreen = false;
        break;
    case QWindow::FullScreen:
        // The normal geometry and maximised state stay: leaving full screen returns there.
        placement_.fullScreen = true;
        break;
    default:
        // Minimised or hidden: nothing of its own place has changed.
        return;
    }
    placement_.screen = window_->screen()->name();
    if (placement_.geometry.isEmpty())
        return;
    std::string text = placementText(placement_);
    if (text == written_)
        return;
    written_ = text;
    // A lost write only opens the window where it was before at the next start.
    storeLater(preferences_->setString(preference_keys::windowGeometry, std::move(text)));
}

}  // namespace pacelark
