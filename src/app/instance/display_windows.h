#pragma once

#include "app/instance/command_line.h"

#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>

#include <functional>
#include <map>
#include <string>

class QQmlEngine;

namespace pacelark {

// Display windows asked for on the command line: one window per controller id, each the
// second-screen window's display page for that controller. A later request for the same id
// brings its window to the front (placed again when it names a screen or full screen). They
// close with the main window, and are not remembered for the next start.
class DisplayWindows : public QObject {
    Q_OBJECT
public:
    using ScreenList = std::function<QList<QScreen*>()>;

    DisplayWindows(QQmlEngine& engine, QQuickWindow* mainWindow, ScreenList screens = &QGuiApplication::screens);
    ~DisplayWindows() override;

    // Opens (or brings forward) the display window the command line asks for; nothing when it
    // names no controller.
    void open(const CommandLine& wanted);
    QQuickWindow* window(const std::string& controllerId) const;
    int count() const { return static_cast<int>(windows_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow* create(const std::string& controllerId);
    void place(QQuickWindow& window, const CommandLine& wanted);
    void forget(QQuickWindow* window);
    void onMainWindowClosing();

    QQmlEngine& engine_;
    QPointer<QQuickWindow> main_;
    ScreenList screens_;
    std::map<std::string, QPointer<QQuickWindow>> windows_;
};

// Shows the window in front of the others, restored when it was minimised.
void bringToFront(QWindow& window);

}  // namespace pacelark
