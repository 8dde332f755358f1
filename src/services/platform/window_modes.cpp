#include "services/platform/window_modes.h"

namespace pacelark {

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
        window_->showFullScreen();
        return;
    }
    // Only a full screen this object entered is left: the user's own choice stays.
    if (!madeFullScreen_)
        return;
    madeFullScreen_ = false;
    if (states.testFlag(Qt::WindowFullScreen))
        window_->setWindowStates(before_ & ~Qt::WindowFullScreen);
}

}  // namespace pacelark
