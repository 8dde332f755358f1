#pragma once

#include <QObject>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

namespace pacelark::remote {

// Carries work between the remote-control server's network thread and the thread that answers
// (the UI thread): each side posts functions to the other for as long as that side lives, and
// what is posted after it has gone is dropped. Work for the answering side is bounded: at most
// `answerBound` items are waiting there or being answered at once, so a flood can queue no more
// than that on the window's thread. Thread-safe.
class ThreadBridge {
public:
    ThreadBridge(QObject* answering, std::size_t answerBound) : answering_(answering), bound_(answerBound) {}

    // The network side's context, once it exists; nothing goes to it before or after.
    void openNetwork(QObject* network);
    void closeNetwork();
    void closeAnswering();

    // Takes one of the bounded places and posts `work` to the answering side; false (nothing
    // posted) when every place is taken or that side has gone. The work gives its place back
    // with answered().
    bool ask(std::function<void()> work);
    void answered();
    // Posts to the answering side without taking a place: news that must arrive (a socket
    // closed), at most one per connection.
    void tell(std::function<void()> work);
    // Posts to the network side.
    void toNetwork(std::function<void()> work);

    std::size_t waiting() const { return waiting_.load(); }

private:
    std::mutex mutex_;
    QObject* answering_;
    QObject* network_ = nullptr;
    const std::size_t bound_;
    std::atomic<std::size_t> waiting_{0};
};

}  // namespace pacelark::remote
