#pragma once

#include <qcoro/qcorotask.h>

#include <utility>

namespace pacelark {

// Lets a started task run to its end with nobody waiting for it: pages start commands and
// writes this way, and a failure shows nowhere (the state they watch tells what happened).
inline void runDetached(QCoro::Task<void> task)
{
    [](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await running;
        } catch (...) {
        }
    }(std::move(task));
}

}  // namespace pacelark
