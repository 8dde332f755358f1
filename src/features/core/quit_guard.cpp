/*
 * Decides whether the app ends at once or asks first. requestQuit and allowClose check the shared
 * flags and then stopsNow: an empty list lets the app end, anything else starts the coroutine ask,
 * which ends in quitNow on Quit. While asking_ is set no second dialog opens, and while quitting_
 * or sessionEnding_ is set closes pass without a question.
 */
#include "features/core/quit_guard.h"

#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"

#include <QCoreApplication>
#include <QPointer>

namespace pacelark {

QuitGuard::QuitGuard(QObject* parent) : QObject(parent), quit_([] { QCoreApplication::quit(); })
{
}

QuitGuard& QuitGuard::instance()
{
    static QuitGuard* guard = [] {
        auto* created = new QuitGuard(nullptr);
        // The object has no parent, so without this a QML engine that got it from create() could
        // take ownership and delete it while C++ still uses it.
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        return created;
    }();
    return *guard;
}

QuitGuard* QuitGuard::create(QQmlEngine*, QJSEngine*)
{
    return &instance();
}

void QuitGuard::setQuitAction(std::function<void()> quit)
{
    quit_ = std::move(quit);
}

void QuitGuard::setSessionEnding(bool ending)
{
    sessionEnding_ = ending;
}

std::vector<StopsWithApp> QuitGuard::stopsNow() const
{
    // Without a ready container there is no activity to read, and the empty list lets the app end
    // unasked.
    if (!AppScope::isReady())
        return {};
    return whatStopsWithApp(readAppActivity(AppScope::container()), clock::now());
}

void QuitGuard::requestQuit()
{
    if (asking_)
        return;
    if (sessionEnding_ || quitting_) {
        quitNow();
        return;
    }
    auto stops = stopsNow();
    if (stops.empty())
        quitNow();
    else
        ask(std::move(stops));
}

bool QuitGuard::allowClose()
{
    // Tested before asking_, so a close at session end goes through even with the dialog still
    // open.
    if (sessionEnding_ || quitting_)
        return true;
    if (asking_)
        return false;
    auto stops = stopsNow();
    if (stops.empty())
        return true;
    // The coroutine runs only as far as the dialog and then returns here, so this close is refused
    // now and a later Quit ends the app through quitNow.
    ask(std::move(stops));
    return false;
}

QCoro::Task<void> QuitGuard::ask(std::vector<StopsWithApp> stops)
{
    asking_ = true;
    // Turns null if the guard is destroyed while the dialog is open, so that no member is touched
    // after the wait.
    QPointer<QuitGuard> self = this;
    DialogOptions options;
    options.emplace_back(tr("Cancel"), QVariant(false));
    options.emplace_back(tr("Quit"), QVariant(true));
    const auto chosen =
        co_await DialogService::instance().showOptionsDialog(describe(stops).join('\n'), std::move(options), tr("Quit Pacelark?"));
    if (!self)
        co_return;
    asking_ = false;
    // A dialog that ends without a choice counts as Cancel.
    if (chosen && chosen->toBool())
        quitNow();
}

void QuitGuard::quitWithoutAsking()
{
    quitNow();
}

void QuitGuard::quitNow()
{
    // The toolkit's quit (queued by the window's quit) closes the windows first; those closes
    // are let through. Should the app still run afterwards, the next quit asks again.
    quitting_ = true;
    if (quit_)
        quit_();
    // Queued after quit_ has run, so the flag is still up for closes that quit_ itself causes.
    QMetaObject::invokeMethod(this, [this] { quitting_ = false; }, Qt::QueuedConnection);
}

QStringList QuitGuard::describe(const std::vector<StopsWithApp>& stops)
{
    QStringList lines;
    for (const StopsWithApp stop : stops) {
        switch (stop) {
        case StopsWithApp::nextTimerStart:
            lines << tr("Displays keep counting, but the next timer will not start by itself while Pacelark is closed");
            break;
        case StopsWithApp::holdAtZero:
            lines << tr("Displays keep counting, but the timer will not stop at zero while Pacelark is closed");
            break;
        case StopsWithApp::remoteControl:
            lines << tr("Remote control stops: control surfaces and web displays can no longer reach this computer");
            break;
        case StopsWithApp::localShare:
            lines << tr("The local-network share stops: displays on other computers no longer follow this controller");
            break;
        }
    }
    // A list only when there is more than one thing to name.
    if (lines.size() > 1) {
        for (QString& line : lines)
            line.prepend(QStringLiteral("• "));
    }
    return lines;
}

}  // namespace pacelark
