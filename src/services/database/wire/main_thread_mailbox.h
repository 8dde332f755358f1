#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace pacelark::db::firestore {

// Carries work from gRPC's threads to the UI thread. Once closed (when its owner goes away),
// posts are dropped and queued work never runs.
class MainThreadMailbox {
public:
    // Create and close on the UI thread; post from any thread.
    MainThreadMailbox();
    ~MainThreadMailbox();
    MainThreadMailbox(const MainThreadMailbox&) = delete;
    MainThreadMailbox& operator=(const MainThreadMailbox&) = delete;

    void post(std::function<void()> work);
    void close();

private:
    std::mutex mutex_;
    std::unique_ptr<QObject> receiver_;
};

}  // namespace pacelark::db::firestore
