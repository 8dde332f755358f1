/*
 * An application-wide event filter raises a flag when a mouse move reaches a window, and a queued
 * call lowers it once that move has been handled.
 */
#include "features/core/pointer_moves.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace pacelark {

PointerMoves::PointerMoves(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PointerMoves& PointerMoves::instance()
{
    static PointerMoves* moves = [] {
        auto* created = new PointerMoves(QCoreApplication::instance());
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        return created;
    }();
    return *moves;
}

PointerMoves* PointerMoves::create(QQmlEngine*, QJSEngine*)
{
    return &instance();
}

bool PointerMoves::eventFilter(QObject* watched, QEvent* event)
{
    // A real move reaches a window; the scene's own re-checks go to its items directly.
    if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
        setMoving(true);
        // Queued, because lowering the flag directly would clear it before the event goes on to
        // its receiver.
        QMetaObject::invokeMethod(this, [this] { setMoving(false); }, Qt::QueuedConnection);
    }
    // False passes the event on, so the filter only observes.
    return false;
}

void PointerMoves::setMoving(bool moving)
{
    if (moving == moving_)
        return;
    moving_ = moving;
    emit movingChanged();
}

}  // namespace pacelark
