#pragma once

namespace pacelark {

// Whether something manages this session's windows (moves them, honours full screen). A bare X
// server, as a kiosk display may run, has no window manager: a window asked to go full screen
// then keeps its size unless the app sizes it itself. Wayland compositors and other platforms
// always manage their windows.
bool windowsAreManaged();

}  // namespace pacelark
