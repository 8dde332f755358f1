// Full screen for a display window, with and without a window manager to carry it out.
#include "services/platform/window_modes.h"
#include "support/event_loop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::waitUntil;

// On a bare X server nothing sizes a window that asks for full screen, so the window covers its
// screen itself, and gets its old place back when it leaves full screen.
TEST(DesktopWindowModes, WithoutAWindowManagerTheWindowCoversItsScreenAndComesBack)
{
    QWindow window;
    const QRect place(40, 30, 400, 300);
    window.setGeometry(place);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    DesktopWindowModes modes(&window, /*managed=*/false);

    modes.setSystemUiMode(SystemUiMode::immersive);
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(waitUntil([&] { return window.geometry() == window.screen()->geometry(); }));

    modes.setSystemUiMode(SystemUiMode::manual);
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(waitUntil([&] { return window.geometry() == place; })) << "back where it was";
}
