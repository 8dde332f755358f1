#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace pacelark::db::firestore {
class RpcClient;
}

namespace pacelark::db::share {

// Asks a share, as a display would, whether it answers: a read of the shared controller's
// document over one connection of its own, with a short deadline. Any answer counts, a refusal
// too; only silence past the deadline or a connection that cannot be made mean it does not.
// UI thread only; once destroyed it never calls back.
class ShareProbe {
public:
    ShareProbe(const std::string& hostPort, const std::string& controllerId, std::chrono::milliseconds deadline);
    ~ShareProbe();
    ShareProbe(const ShareProbe&) = delete;
    ShareProbe& operator=(const ShareProbe&) = delete;

    // Calls `done` with whether the share answered, from the event loop.
    void check(std::function<void(bool)> done);

private:
    std::unique_ptr<firestore::RpcClient> client_;
    std::string document_;
};

}  // namespace pacelark::db::share
