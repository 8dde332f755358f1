#pragma once

#include <QPointer>
#include <QRect>
#include <QWindow>

namespace pacelark {

// How much of the screen a page takes: immersive hides everything but the page (full
// screen); manual (system bars shown) and edge-to-edge both show the normal window.
enum class SystemUiMode { immersive, manual, edgeToEdge };

// Changes the presentation of the window a page is shown in. Requests return at once and
// report nothing.
class WindowModes {
public:
    virtual ~WindowModes() = default;
    virtual void setSystemUiMode(SystemUiMode mode) = 0;
};

// Window modes of one desktop window: immersive is the window full screen; manual leaves full
// screen, restoring the state the window had before (normal or maximised); edge-to-edge does
// the same only for a full screen that immersive entered. A window that is gone is left alone.
// Where no window manager runs (`managed` false) the window is also sized to its screen, and
// given its old place back, since nothing else would do it.
class DesktopWindowModes final : public WindowModes {
public:
    // A window that is full screen already (it opened so, as it was when the app last closed)
    // counts as entered here: leaving it returns to the window's normal state.
    DesktopWindowModes(QWindow* window, bool managed);
    void setSystemUiMode(SystemUiMode mode) override;

private:
    QPointer<QWindow> window_;
    bool managed_;
    Qt::WindowStates before_ = Qt::WindowNoState;
    QRect placeBefore_;
    bool madeFullScreen_ = false;
};

}  // namespace pacelark
