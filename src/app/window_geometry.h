#pragma once

#include "app/window_placement.h"
#include "services/preferences/preferences_store.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace pacelark {

// Remembers the main window's size, position, screen, maximised and full-screen state between
// starts: shows the window where it was last time (fitted to the screens there are now; full
// screen again only on the same screen) and writes its place to the preference
// "window_geometry" once it has settled after a move or a resize. A first window is fitted to
// its screen too.
class WindowGeometry : public QObject {
public:
    // Places `window` (not shown yet) and shows it; on a first start centred on the primary
    // screen, no larger than it. From then on follows it.
    WindowGeometry(std::shared_ptr<PreferencesStore> preferences, QWindow* window);

    // Writes a change that is still settling now (the session is ending).
    void recordNow();

    // How long the window must stay still before its place is written.
    static constexpr int kSettleMs = 400;

private:
    void record();

    std::shared_ptr<PreferencesStore> preferences_;
    QPointer<QWindow> window_;
    WindowPlacement placement_;
    std::string written_;
    QTimer settle_;
};

}  // namespace pacelark
