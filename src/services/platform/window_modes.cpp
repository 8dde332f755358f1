#include "services/platform/window_modes.h"

#include <QScreen>

namespace pacelark {

DesktopWindowModes::DesktopWindowModes(QWindow* window, bool managed) : window_(window), managed_(managed)
{
    if (window_ && window_->windowStates().testFlag(Qt::WindowFullScreen)) {
        before_ = window_->windowStates() & ~Qt::WindowFullScreen;
        madeFullScreen_ = true;
    }
}

void DesktopWindowModes::setSystemUiMode(SystemUiMode mode)
{
    if (!window_)
        return;
    const Qt::WindowStates states = window_->windowStates();
    if (mode == SystemUiMode::immersive) {
        if (states.testFlag(Qt::WindowFullScreen))
            return;
        before_ = states;
        madeFullScreen_ = true;
        if (!managed_ && window_->screen()) {
            placeBefore_ = window_->geometry();
            window_->setGeometry(window_->screen()->geometry());
        }
        window_->showFullScreen();
        return;
    }
    // Leaving the page (edge-to-edge) leaves only a full screen this object entered: the
    // user's own choice stays. Asking for the normal window (manual) leaves any full screen.
    if (mode == SystemUiMode::edgeToEdge && !madeFullScreen_)
        return;
    const bool entered = madeFullScreen_;
    madeFullScreen_ = false;
    if (!states.testFlag(Qt::WindowFullScreen))
        return;
    window_->setWindowStates((entered ? before_ : states) & ~Qt::WindowFullScreen);
    if (!managed_ && entered && placeBefore_.isValid())
        window_->setGeometry(placeBefore_);
}

}  // namespace pacelark
