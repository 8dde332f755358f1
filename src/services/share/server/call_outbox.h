#pragma once

#include <grpcpp/grpcpp.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace pacelark::db::share {

// The way from the UI thread back to one server call on gRPC's threads: messages are queued
// and written one at a time, then the call is finished. Thread-safe. A peer that reads slower
// than its messages come (more than `maxQueued` waiting) has its call ended with UNAVAILABLE,
// so no peer can make the server hold an unbounded backlog. Once the call is over, sends and
// finishes are dropped.
template <typename Response>
class CallOutbox {
public:
    struct Reactor {
        std::function<void(const Response*)> startWrite;
        std::function<void(grpc::Status)> finish;
    };

    CallOutbox(Reactor reactor, std::size_t maxQueued) : reactor_(std::move(reactor)), maxQueued_(maxQueued) {}

    void send(Response message)
    {
        std::unique_lock lock(mutex_);
        if (finishing_)
            return;
        if (queue_.size() >= maxQueued_) {
            queue_.clear();
            finishing_ = grpc::Status(grpc::StatusCode::UNAVAILABLE, "the peer does not keep up with its messages");
        } else {
            queue_.push_back(std::move(message));
        }
        pump(lock);
    }

    // Ends the call with `status` once the messages already queued are written.
    void finish(grpc::Status status)
    {
        std::unique_lock lock(mutex_);
        if (finishing_)
            return;
        finishing_ = std::move(status);
        pump(lock);
    }

    // Ends the call now, dropping what is queued (the call was cancelled or the server stops).
    void abandon(grpc::Status status)
    {
        std::unique_lock lock(mutex_);
        queue_.clear();
        if (!finishing_)
            finishing_ = std::move(status);
        pump(lock);
    }

    bool finishing() const
    {
        std::lock_guard lock(mutex_);
        return finishing_.has_value();
    }

    // From the reactor's OnWriteDone.
    void onWriteDone(bool ok)
    {
        std::unique_lock lock(mutex_);
        writing_ = false;
        if (!ok) {
            queue_.clear();
            if (!finishing_)
                finishing_ = grpc::Status(grpc::StatusCode::CANCELLED, "the peer went away");
        }
        pump(lock);
    }

private:
    // Starts the next write or the finish. gRPC may run reactions inline, so it is called
    // without the lock; `writing_` and `finished_` keep one write at a time and nothing after
    // the finish, which in turn keeps the reactor alive for every call made here.
    void pump(std::unique_lock<std::mutex>& lock)
    {
        if (writing_ || finished_)
            return;
        if (!queue_.empty()) {
            current_ = std::move(queue_.front());
            queue_.pop_front();
            writing_ = true;
            lock.unlock();
            reactor_.startWrite(&current_);
            return;
        }
        if (finishing_) {
            finished_ = true;
            const grpc::Status status = *finishing_;
            lock.unlock();
            reactor_.finish(status);
        }
    }

    Reactor reactor_;
    const std::size_t maxQueued_;
    mutable std::mutex mutex_;
    std::deque<Response> queue_;
    Response current_;
    std::optional<grpc::Status> finishing_;
    bool writing_ = false;
    bool finished_ = false;
};

}  // namespace pacelark::db::share
