#pragma once

#include <QIcon>

namespace pacelark {

// The app's own icon in every size the desktop theme has of it, for the window (task bars and
// window switchers that do not read the desktop entry take it from there).
QIcon appIcon();

}  // namespace pacelark
