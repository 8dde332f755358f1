#include "app/session_end.h"

#include "features/core/quit_guard.h"

#include <QGuiApplication>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

namespace pacelark {

SessionEnd::SessionEnd(std::function<void()> flush, QObject* parent) : QObject(parent), flush_(std::move(flush))
{
#ifndef QT_NO_SESSIONMANAGER
    // Direct: the session manager waits for the answer, and the app may be ended right after.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { sessionEnding(); },
            Qt::DirectConnection);
#endif
}

void SessionEnd::sessionEnding()
{
    QuitGuard::instance().setSessionEnding(true);
    if (flush_)
        flush_();
}

}  // namespace pacelark
