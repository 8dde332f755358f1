#pragma once

#include <QIcon>

class QQuickWindow;

namespace pacelark {

// The app's own icon for the windows, in the sizes task bars and window switchers that do not
// read the desktop entry take from a window (the desktop entry's theme icon has every size).
QIcon appIcon();

// Gives every window the app's icon once `window` has drawn its first frame. Setting it before
// would hold that frame back while the image plugins load and the pictures are decoded.
void useAppIconAfterFirstFrame(QQuickWindow& window);

}  // namespace pacelark
