#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace pacelark::testing {

// Processes events until `done` holds or `timeout` passes; returns whether `done` held.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Lets every event that is already queued (and what those queue in turn) run.
void drainEvents();

// Runs a task on the event loop until it completes; rethrows its failure.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    std::optional<T> result;
    std::exception_ptr error;
    bool finished = false;
    auto wrapper = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto running = wrapper();
    if (!waitUntil([&] { return finished; }, timeout))
        throw std::runtime_error("task did not complete in time");
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

void runTask(QCoro::Task<void> task, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace pacelark::testing
