#include "features/core/delayed_flag.h"

namespace pacelark {

void DelayedFlag::set(bool condition)
{
    if (!condition) {
        pending_.reset();
        change(false);
        return;
    }
    if (value_ || pending_)
        return;
    pending_ = TimerScheduler::instance().start(grace_, [this] {
        pending_.reset();
        change(true);
    });
}

void DelayedFlag::change(bool value)
{
    if (value == value_)
        return;
    value_ = value;
    onChange_(value);
}

}  // namespace pacelark
