/*
 * Holds a brightness that tests change by hand, announcing each real change to its listeners.
 */
#pragma once

#include "themes/platform_brightness.h"

namespace pacelark::testing {

// A platform whose brightness the test sets.
class FakePlatformBrightness final : public PlatformBrightness {
public:
    explicit FakePlatformBrightness(Brightness initial = Brightness::light) : brightness_(initial) {}
    Brightness brightness() const override { return brightness_; }
    void set(Brightness next)
    {
        if (next == brightness_)
            return;
        // Stored before the signal, so a slot that calls brightness() sees the new value. Setting
        // the same value again emits nothing.
        brightness_ = next;
        emit brightnessChanged();
    }

private:
    Brightness brightness_;
};

}  // namespace pacelark::testing
