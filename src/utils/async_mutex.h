#pragma once

#include <coroutine>
#include <deque>

namespace pacelark {

// Lets asynchronous operations on the UI thread run one at a time, in the order they asked.
// `auto guard = co_await mutex.lock();` — the next waiter runs when the guard goes.
class AsyncMutex {
public:
    class Guard {
    public:
        explicit Guard(AsyncMutex* m) : mutex_(m) {}
        Guard(Guard&& other) noexcept : mutex_(other.mutex_) { other.mutex_ = nullptr; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard()
        {
            if (mutex_)
                mutex_->unlock();
        }

    private:
        AsyncMutex* mutex_;
    };

    class LockAwaiter {
    public:
        explicit LockAwaiter(AsyncMutex* m) : mutex_(m) {}
        bool await_ready()
        {
            if (mutex_->locked_)
                return false;
            mutex_->locked_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) { mutex_->waiters_.push_back(h); }
        Guard await_resume() { return Guard(mutex_); }

    private:
        AsyncMutex* mutex_;
    };

    LockAwaiter lock() { return LockAwaiter(this); }
    bool isLocked() const { return locked_; }

private:
    void unlock()
    {
        if (waiters_.empty()) {
            locked_ = false;
            return;
        }
        // Ownership passes straight to the next waiter.
        auto next = waiters_.front();
        waiters_.pop_front();
        next.resume();
    }

    bool locked_ = false;
    std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace pacelark
