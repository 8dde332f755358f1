#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace pacelark::db {

// Tells when the network comes back: the platform's reachability rising to Online from anything
// less. Uses Qt's network information backend where one loads (NetworkManager or GLib on Linux,
// the system's on Windows); without one it never calls, and retries keep their backoff.
class NetworkRestoredWatch {
public:
    explicit NetworkRestoredWatch(std::function<void()> onRestored);
    ~NetworkRestoredWatch();
    NetworkRestoredWatch(const NetworkRestoredWatch&) = delete;
    NetworkRestoredWatch& operator=(const NetworkRestoredWatch&) = delete;

    // Whether a backend reports the network's reachability here.
    bool available() const { return available_; }

private:
    std::unique_ptr<QObject> context_;
    bool available_ = false;
};

}  // namespace pacelark::db
