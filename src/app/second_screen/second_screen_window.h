#pragma once

#include "app/second_screen/screen_placement.h"
#include "services/preferences/second_screen_choice.h"
#include "state/state.h"

#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <functional>

class QQmlEngine;

namespace pacelark {

// The second-screen window of controller mode: the display page for this device's own
// controller in a window of its own, on the screen the stored choice names (full screen when
// there are several screens). It opens, moves and closes as that choice changes, so it comes
// back at the next start. Closing the window by hand stores it as closed and leaves the
// controller alone; ending the app keeps it stored as open. Turning full screen on or off on
// the chosen screen is stored too, so the window comes back that way. When its screen goes away
// the window moves to the primary screen as a normal window, and back when the screen returns.
class SecondScreenWindow : public QObject {
    Q_OBJECT
public:
    using ScreenList = std::function<QList<QScreen*>()>;

    // `screens` lists the screens present (the system's by default; tests pass their own).
    SecondScreenWindow(state::Container& container, QQmlEngine& engine, QQuickWindow* mainWindow,
                       ScreenList screens = &QGuiApplication::screens);
    ~SecondScreenWindow() override;

    // The open window, or null.
    QQuickWindow* window() const { return window_; }
    // Places the window again after screens came or went.
    void screensChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const SecondScreenChoice& choice);
    void open();
    void closeWindow();
    void place();
    void setPageFullScreen(bool on);
    void onClosedByUser();
    void onMainWindowClosing();
    void recordFullScreen();

    state::Container& container_;
    QQmlEngine& engine_;
    QPointer<QQuickWindow> main_;
    ScreenList screens_;
    QPointer<QQuickWindow> window_;
    SecondScreenChoice choice_;
    // Where the window was put last: a change of screens that keeps this leaves it alone.
    QString placedOn_;
    bool placedFullScreen_ = false;
    // The app is ending: closing the window now is not the user's choice.
    bool ending_ = false;
    // The full-screen state is read once the window's changes of state have settled.
    QTimer fullScreenSettle_;
    state::Subscription subscription_;
};

}  // namespace pacelark
