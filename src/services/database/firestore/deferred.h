#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace pacelark::db::firestore {

// A result that a callback supplies later on the UI thread, awaited by one coroutine there.
// Copies share the result; resolve or fail it once.
template <typename T>
class Deferred {
public:
    Deferred() : state_(std::make_shared<State>()) {}

    void resolve(T value)
    {
        state_->value.emplace(std::move(value));
        finish();
    }
    void fail(std::exception_ptr error)
    {
        state_->error = std::move(error);
        finish();
    }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
    T await_resume()
    {
        if (state_->error)
            std::rethrow_exception(state_->error);
        return std::move(*state_->value);
    }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool done = false;
    };

    void finish()
    {
        state_->done = true;
        if (auto waiter = std::exchange(state_->waiter, nullptr))
            waiter.resume();
    }

    std::shared_ptr<State> state_;
};

}  // namespace pacelark::db::firestore
