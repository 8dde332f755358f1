#include "app/second_screen/second_screen_window.h"

#include "services/preferences/preferences_provider.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

#include <vector>

namespace pacelark {
namespace {

constexpr const char* kWindowUrl = "qrc:/qt/qml/Pacelark/App/qml/SecondScreenWindow.qml";
constexpr int kFullScreenSettleMs = 250;

}  // namespace

SecondScreenWindow::SecondScreenWindow(state::Container& container, QQmlEngine& engine, QQuickWindow* mainWindow,
                                       ScreenList screens)
    : container_(container), engine_(engine), main_(mainWindow), screens_(std::move(screens))
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &SecondScreenWindow::screensChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SecondScreenWindow::screensChanged);
    if (main_)
        main_->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { ending_ = true; });
    fullScreenSettle_.setSingleShot(true);
    fullScreenSettle_.setInterval(kFullScreenSettleMs);
    connect(&fullScreenSettle_, &QTimer::timeout, this, &SecondScreenWindow::recordFullScreen);
    // Changes are applied after the container's batch: making the window builds view models.
    subscription_ = state::listen(container_, secondScreenChoiceProvider,
                                  [this](const SecondScreenChoice*, const SecondScreenChoice& choice) {
                                      QMetaObject::invokeMethod(
                                          this, [this, choice] { apply(choice); }, Qt::QueuedConnection);
                                  });
    apply(state::read(container_, secondScreenChoiceProvider));
}

SecondScreenWindow::~SecondScreenWindow()
{
    subscription_.close();
    ending_ = true;
    delete window_.data();
}

void SecondScreenWindow::apply(const SecondScreenChoice& choice)
{
    choice_ = choice;
    if (!choice.open) {
        closeWindow();
        return;
    }
    if (!window_)
        open();
    place();
}

void SecondScreenWindow::open()
{
    QQmlComponent component(&engine_, QUrl(kWindowUrl));
    QObject* created = component.create();
    window_ = qobject_cast<QQuickWindow*>(created);
    if (!window_) {
        qWarning("second-screen window: %s", qPrintable(component.errorString()));
        delete created;
        return;
    }
    placedOn_.clear();
    window_->installEventFilter(this);
    connect(window_, &QWindow::visibilityChanged, &fullScreenSettle_, qOverload<>(&QTimer::start));
    connect(window_, &QWindow::windowStateChanged, &fullScreenSettle_, qOverload<>(&QTimer::start));
}

bool SecondScreenWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        if (watched == window_)
            onClosedByUser();
        else if (watched == main_)
            onMainWindowClosing();
    }
    return false;
}

void SecondScreenWindow::closeWindow()
{
    if (!window_)
        return;
    QQuickWindow* window = window_;
    window_ = nullptr;
    window->removeEventFilter(this);
    window->hide();
    window->deleteLater();
}

void SecondScreenWindow::place()
{
    if (!window_)
        return;
    const QList<QScreen*> screens = screens_();
    std::vector<ScreenInfo> infos;
    for (QScreen* screen : screens)
        infos.push_back({screen->name(), screen->geometry(), screen == QGuiApplication::primaryScreen()});
    const ScreenPlacement placement =
        placeSecondScreen(infos, QString::fromStdString(choice_.screen), choice_.fullScreen);
    if (placement.screen < 0)
        return;
    QScreen* screen = screens[placement.screen];
    if (window_->isVisible() && placedOn_ == screen->name() && placedFullScreen_ == placement.fullScreen)
        return;
    placedOn_ = screen->name();
    placedFullScreen_ = placement.fullScreen;
    // Out of full screen first, so that the window can move; the page then goes full screen
    // on the new screen the way its own toggle does, so F11 and Escape work as on the page.
    setPageFullScreen(false);
    window_->setScreen(screen);
    window_->setGeometry(windowedGeometry(screen->availableGeometry()));
    if (!window_->isVisible())
        window_->show();
    if (placement.fullScreen)
        setPageFullScreen(true);
}

void SecondScreenWindow::setPageFullScreen(bool on)
{
    QMetaObject::invokeMethod(window_, "setFullScreen", Q_ARG(QVariant, on));
}

void SecondScreenWindow::screensChanged()
{
    if (choice_.open)
        place();
}

void SecondScreenWindow::recordFullScreen()
{
    // Only on the chosen screen: the stand-in window on the primary screen says nothing of it.
    if (ending_ || !window_ || !window_->isVisible() || placedOn_ != QString::fromStdString(choice_.screen))
        return;
    bool on = false;
    switch (window_->visibility()) {
    case QWindow::FullScreen:
        on = true;
        break;
    case QWindow::Windowed:
    case QWindow::Maximized:
        break;
    default:
        return;
    }
    if (on == placedFullScreen_)
        return;
    placedFullScreen_ = on;
    SecondScreenChoice changed = choice_;
    changed.fullScreen = on;
    // A lost write only opens the window as the placement decides at the next start.
    storeLater(storeSecondScreenChoice(container_, changed));
}

void SecondScreenWindow::onClosedByUser()
{
    // Ending the app closes every window too; then the event loop ends before this runs, and
    // the window stays stored as open for the next start.
    QTimer::singleShot(0, this, [this] {
        if (ending_)
            return;
        SecondScreenChoice closed = choice_;
        closed.open = false;
        // A lost write only opens the window again at the next start.
        storeLater(storeSecondScreenChoice(container_, closed));
    });
}

void SecondScreenWindow::onMainWindowClosing()
{
    // After the close has been handled: a refused close leaves the main window shown.
    QTimer::singleShot(0, this, [this] {
        if (!main_ || main_->isVisible() || !window_)
            return;
        // The app ends with this window open; it stays stored as open for the next start.
        ending_ = true;
        closeWindow();
        // The main window was not the last one when it closed, so the app has to end here.
        if (QGuiApplication::quitOnLastWindowClosed())
            QCoreApplication::quit();
    });
}

}  // namespace pacelark
