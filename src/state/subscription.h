#pragma once

#include <functional>

namespace pacelark::state {

// Keeps a listener on a provider; closing it (or destroying it) removes the listener, after
// which an auto-disposed provider that nothing else uses is dropped.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> close) : close_(std::move(close)) {}
    ~Subscription() { close(); }
    Subscription(Subscription&& other) noexcept : close_(std::move(other.close_)) { other.close_ = nullptr; }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            close();
            close_ = std::move(other.close_);
            other.close_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void close()
    {
        if (auto fn = std::move(close_)) {
            close_ = nullptr;
            fn();
        }
    }
    bool isActive() const { return static_cast<bool>(close_); }

private:
    std::function<void()> close_;
};

}  // namespace pacelark::state
