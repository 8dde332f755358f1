/*
 * Keeps the display windows by controller id and ties their lives to the main window. open() finds
 * or creates a window, places it if needed and brings it forward. The object is also the event
 * filter of the main window and of the windows it creates, so a Close event leads either to
 * dropping one entry or to closing the whole set. Windows are held through QPointer, so an entry
 * whose window was destroyed elsewhere reads as null.
 */
#include "app/instance/display_windows.h"

#include "app/second_screen/screen_placement.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

namespace pacelark {
namespace {

constexpr const char* kWindowUrl = "qrc:/qt/qml/Pacelark/App/qml/SecondScreenWindow.qml";

}  // namespace

void bringToFront(QWindow& window)
{
    // Clears just the minimised bit, so a maximised or full-screen window keeps that state when
    // restored.
    if (window.windowStates() & Qt::WindowMinimized)
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    if (!window.isVisible())
        window.show();
    window.raise();
    window.requestActivate();
}

DisplayWindows::DisplayWindows(QQmlEngine& engine, QQuickWindow* mainWindow, ScreenList screens)
    : engine_(engine), main_(mainWindow), screens_(std::move(screens))
{
    if (main_)
        main_->installEventFilter(this);
}

DisplayWindows::~DisplayWindows()
{
    for (auto& [id, window] : windows_)
        delete window.data();
}

// Null both for an unknown id and for an entry whose window is gone; open() then creates a new
// one.
QQuickWindow* DisplayWindows::window(const std::string& controllerId) const
{
    const auto it = windows_.find(controllerId);
    return it == windows_.end() ? nullptr : it->second.data();
}

void DisplayWindows::open(const CommandLine& wanted)
{
    if (!wanted.displayId)
        return;
    QQuickWindow* window = this->window(*wanted.displayId);
    const bool fresh = !window;
    if (fresh)
        window = create(*wanted.displayId);
    if (!window)
        return;
    // A window already open stays where the user put it unless the request names a screen or full
    // screen.
    if (fresh || wanted.screen || wanted.fullScreen)
        place(*window, wanted);
    bringToFront(*window);
}

QQuickWindow* DisplayWindows::create(const std::string& controllerId)
{
    QQmlComponent component(&engine_, QUrl(kWindowUrl));
    // The id is set during creation, before the component completes, so the page does not start
    // without its controller.
    QObject* created = component.createWithInitialProperties({{"controllerId", QString::fromStdString(controllerId)}});
    auto* window = qobject_cast<QQuickWindow*>(created);
    if (!window) {
        qWarning("display window: %s", qPrintable(component.errorString()));
        // Reached with null when creation failed, or with an object that is not a window; deleting
        // null does nothing.
        delete created;
        return nullptr;
    }
    window->setObjectName(QStringLiteral("displayWindow"));
    window->installEventFilter(this);
    windows_[controllerId] = window;
    return window;
}

void DisplayWindows::place(QQuickWindow& window, const CommandLine& wanted)
{
    const QList<QScreen*> screens = screens_();
    QScreen* screen = nullptr;
    // The screen asked for when it is there, else the one the operator looks at.
    if (wanted.screen && *wanted.screen <= screens.size())
        screen = screens[*wanted.screen - 1];
    else if (main_ && main_->screen())
        screen = main_->screen();
    else if (!screens.isEmpty())
        screen = screens.front();
    // Full screen is left first so that the geometry below applies to an ordinary window; it is
    // entered again at the end, on the chosen screen.
    QMetaObject::invokeMethod(&window, "setFullScreen", Q_ARG(QVariant, false));
    if (screen) {
        window.setScreen(screen);
        window.setGeometry(windowedGeometry(screen->availableGeometry()));
    }
    if (!window.isVisible())
        window.show();
    if (wanted.fullScreen)
        QMetaObject::invokeMethod(&window, "setFullScreen", Q_ARG(QVariant, true));
}

bool DisplayWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        if (watched == main_)
            onMainWindowClosing();
        else if (auto* window = qobject_cast<QQuickWindow*>(watched))
            forget(window);
    }
    // The event is passed on in every case, so the window still handles its own close.
    return false;
}

// Erasing the entry first lets a new request for the same id create a fresh window. Deletion waits
// for the event loop because the window is still in the middle of its Close event.
void DisplayWindows::forget(QQuickWindow* window)
{
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->second == window) {
            windows_.erase(it);
            window->removeEventFilter(this);
            window->deleteLater();
            return;
        }
    }
}

void DisplayWindows::onMainWindowClosing()
{
    // After the close has been handled: a refused close leaves the main window shown.
    QTimer::singleShot(0, this, [this] {
        if (!main_ || main_->isVisible() || windows_.empty())
            return;
        // The map is emptied before any window is hidden, so nothing running meanwhile finds a
        // window that is about to go.
        auto open = std::move(windows_);
        windows_.clear();
        for (auto& [id, window] : open) {
            if (window) {
                window->removeEventFilter(this);
                window->hide();
                window->deleteLater();
            }
        }
        // The main window was not the last one when it closed, so the app has to end here.
        if (QGuiApplication::quitOnLastWindowClosed())
            QCoreApplication::quit();
    });
}

}  // namespace pacelark
