#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pacelark {

// Where the main window stands: the screen it is on (by name), its geometry in the normal
// state (desktop coordinates, without the frame), whether it is maximised and whether it is
// full screen on that screen (the normal geometry is where it returns from there).
struct WindowPlacement {
    QString screen;
    QRect geometry;
    bool maximized = false;
    bool fullScreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The stored form, JSON text:
// {"screen":"HDMI-1","x":10,"y":20,"width":1024,"height":720,"maximized":false}, with
// "full_screen":true added only while the window is full screen (older texts lack it).
std::string placementText(const WindowPlacement& placement);
// Nothing for text that is not that form or holds an empty size.
std::optional<WindowPlacement> parsePlacement(const std::string& text);

// A screen as placing a window needs it: its name and the part windows may take.
struct ScreenArea {
    QString name;
    QRect available;
};

// Where to show a window that was last at `saved`, on the screens there are now (the first is
// the primary one; there is at least one). On its screen when that is still there, else
// centred on the primary screen; at least `minimum` and at most the screen's available size;
// moved as little as needed to lie within the screen's available area.
// Full screen again only on the same screen: on another one it opens as a normal window.
WindowPlacement fitPlacement(const WindowPlacement& saved, const std::vector<ScreenArea>& screens, QSize minimum);

// Where a window of `size` opens when nothing is stored: centred on the primary screen (the
// first), as large as asked but no larger than the screen's available area allows.
WindowPlacement firstPlacement(QSize size, const std::vector<ScreenArea>& screens, QSize minimum);

}  // namespace pacelark
