#pragma once

#include "features/timer_display/display_view_model.h"
#include "page_fixture.h"
#include "services/platform/screen_wake_lock.h"

#include <QQuickItem>

#include <memory>
#include <vector>
#include <string>

namespace pacelark::testing {

// Records what the page asks of the screen wake lock.
class FakeWakeLock final : public ScreenWakeLock {
public:
    void enable() override
    {
        ++enables;
        held = true;
    }
    void disable() override { held = false; }
    int enables = 0;
    bool held = false;
};

// The display page for one controller, in a loader so that a test can close it.
struct DisplayFixture : PageFixture {
    explicit DisplayFixture(std::shared_ptr<FakeWakeLock> lock = std::make_shared<FakeWakeLock>());

    void open(const std::string& controllerId, QSize size = {640, 480});
    void close();
    QQuickItem* find(const char* name) const { return scene->find(name); }
    QQuickItem* page() const { return find("displayPage"); }
    DisplayViewModel* viewModel() const;
    // Every status the page shows from now on (AsyncStatus values), in order.
    void recordStatuses();
    std::vector<int> statuses;
    // The remaining-time text on screen; empty while no timer is shown.
    QString timerText() const;
    // The page's colour of `role` as it is now (fades included).
    QColor colour(const char* role) const;

    std::shared_ptr<FakeWakeLock> wakeLock;
};

}  // namespace pacelark::testing
