#pragma once

#include <QHostAddress>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pacelark::db::share {

// Decides which calls the share serves: only peers on this computer or a local network, and
// at most `perPeer` calls at a time from one address (streams stay open for as long as a
// display follows, so this bounds what one peer can hold). Thread-safe.
class PeerAdmission {
public:
    explicit PeerAdmission(std::size_t perPeer) : perPeer_(perPeer) {}

    enum class Refusal { NotLocal, TooMany };

    // Held for the duration of one admitted call.
    class Pass {
    public:
        Pass(std::shared_ptr<PeerAdmission> admission, std::string peer);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        std::shared_ptr<PeerAdmission> admission_;
        std::string peer_;
    };

    // A pass for a call from `peer` (gRPC's peer text), or why there is none.
    static std::variant<std::unique_ptr<Pass>, Refusal> admit(const std::shared_ptr<PeerAdmission>& admission,
                                                              std::string_view peer);

    std::size_t callsFrom(const QHostAddress& address) const;

private:
    void release(const std::string& peer);

    const std::size_t perPeer_;
    mutable std::mutex mutex_;
    std::map<std::string, std::size_t> calls_;  // by the peer's address text
};

}  // namespace pacelark::db::share
