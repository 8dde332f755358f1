#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace pacelark {

// A screen as the placement sees it.
struct ScreenInfo {
    QString name;
    QRect geometry;
    bool primary = false;
};

// Where the second-screen window goes: on which screen, and whether full screen.
struct ScreenPlacement {
    int screen = -1;  // index into the screens; -1 when there are none
    bool fullScreen = false;
};

// The chosen screen when it is there: full screen as the user last left it there (`fullScreen`),
// or when nothing is known, full screen when it is not the only screen and a normal window when
// it is. When the chosen screen is gone (unplugged), a normal window on the primary screen, so
// the operator's own screen is never covered by surprise.
ScreenPlacement placeSecondScreen(const std::vector<ScreenInfo>& screens, const QString& chosen,
                                  std::optional<bool> fullScreen = std::nullopt);

// A normal window's frame on `screen`: two thirds of its size, centred.
QRect windowedGeometry(const QRect& screen);

}  // namespace pacelark
