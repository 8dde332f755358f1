#pragma once

#include "engine/activity/stops_with_app.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace pacelark {

// Every way of ending the app passes here (Ctrl+Q, the menu's Quit, the main window's close
// button, and the toolkit's own quit, which closes the windows first): when something would stop
// with the app (see whatStopsWithApp) one dialog names each thing and offers Cancel and Quit;
// when nothing would, or the session is ending, the app ends at once.
class QuitGuard : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(QuitGuard)
    QML_SINGLETON
public:
    // One instance for the whole run, shared by every engine and by C++.
    static QuitGuard& instance();
    static QuitGuard* create(QQmlEngine*, QJSEngine*);

    // Ends the app now, or asks first.
    Q_INVOKABLE void requestQuit();
    // For the main window's close: whether it may close now (the app ends with it). When not,
    // the guard asks and ends the app itself on Quit.
    Q_INVOKABLE bool allowClose();

    // Ends the app without asking: for an end agreed to elsewhere (a test harness).
    void quitWithoutAsking();

    // The desktop session is ending: from now on nothing asks, so logging out is never held up.
    void setSessionEnding(bool ending);
    bool isSessionEnding() const { return sessionEnding_; }

    // The dialog's lines, one per thing that stops, in the order given.
    static QStringList describe(const std::vector<StopsWithApp>& stops);

    // What ending the app does (QCoreApplication::quit unless a test says otherwise).
    void setQuitAction(std::function<void()> quit);

private:
    explicit QuitGuard(QObject* parent);
    std::vector<StopsWithApp> stopsNow() const;
    QCoro::Task<void> ask(std::vector<StopsWithApp> stops);
    void quitNow();

    std::function<void()> quit_;
    bool asking_ = false;
    // Ending: the windows' closes that the toolkit's quit sends are let through.
    bool quitting_ = false;
    bool sessionEnding_ = false;
};

}  // namespace pacelark
