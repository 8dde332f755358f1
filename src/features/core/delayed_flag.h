#pragma once

#include "utils/one_shot_timer.h"

#include <functional>
#include <memory>

namespace pacelark {

// A flag that follows a condition: on once the condition has held for a grace period, off as
// soon as it stops holding. So a state that passes in a moment (a write that takes a little
// while, a listen that reconnects at once) never flashes on screen.
class DelayedFlag {
public:
    DelayedFlag(Duration grace, std::function<void(bool)> onChange)
        : grace_(grace), onChange_(std::move(onChange)) {}

    void set(bool condition);
    bool value() const { return value_; }

private:
    void change(bool value);

    Duration grace_;
    std::function<void(bool)> onChange_;
    bool value_ = false;
    std::unique_ptr<OneShotTimer> pending_;
};

}  // namespace pacelark
