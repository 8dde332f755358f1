#pragma once

#include "services/peer_limits/peer_limits.h"

#include <QHostAddress>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pacelark::peer_limits {

// Counts what peers hold of one kind against a PeerBound: a ticket per thing held, given only
// while neither the peer nor all peers together are at their bound. A peer is a host (see
// keyOf). Thread-safe.
class PeerCounter : public std::enable_shared_from_this<PeerCounter> {
public:
    static std::shared_ptr<PeerCounter> create(PeerBound bound);

    // One thing held; released when the ticket goes.
    class Ticket {
    public:
        Ticket(std::shared_ptr<PeerCounter> counter, std::string peer);
        ~Ticket();
        Ticket(Ticket&& other) noexcept = default;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

    private:
        void release();
        std::shared_ptr<PeerCounter> counter_;
        std::string peer_;
    };

    // A ticket for one more from `peer`, or nothing when it would exceed a bound.
    std::optional<Ticket> take(const QHostAddress& peer);

    std::size_t heldBy(const QHostAddress& peer) const;
    std::size_t heldBy(const std::string& key) const;
    std::size_t held() const;
    const PeerBound& bound() const { return bound_; }

    // One key per host: an IPv4 address (also in its IPv4-mapped IPv6 form), or the /64 an IPv6
    // address lies in.
    static std::string keyOf(const QHostAddress& address);

private:
    explicit PeerCounter(PeerBound bound) : bound_(bound) {}
    void release(const std::string& peer);

    const PeerBound bound_;
    mutable std::mutex mutex_;
    std::map<std::string, std::size_t> held_;
    std::size_t total_ = 0;
};

}  // namespace pacelark::peer_limits
