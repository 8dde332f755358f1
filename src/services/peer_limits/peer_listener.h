#pragma once

#include "services/peer_limits/listening_sockets.h"
#include "services/peer_limits/peer_counter.h"
#include "services/peer_limits/peer_limits.h"

#include <QHostAddress>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pacelark::peer_limits {

// Accepts the connections of a server on a thread of its own, bounded by peers, and hands each
// one over once it has said its first word. Only peers on this computer or a local network are
// kept; each host (an IPv4 address, an IPv6 /64), and all together, hold at most
// `limits.connections` (waiting or handed over). A connection that stays silent is closed after
// `limits.handshake`. When a bound is reached a connection gives way to the newest as
// whoGivesWay chooses: the oldest silent one of the host holding most, or, of a host holding at
// least two more than the newcomer's, its oldest handed-over one (ended under its owner), so
// that neither silent connections nor a few hosts can lock others out. When the process runs out of descriptors it pauses a moment and accepts again;
// it never stops for good.
class PeerListener {
public:
    // Takes a connection's descriptor (non-blocking, closed on exec), on the listener's thread;
    // `listener` is the descriptor of the socket that accepted it.
    using HandOver = std::function<void(int fd, int listener)>;

    // Listens on `port` of each address that can be bound (see listenOn). Throws
    // std::runtime_error when none can be.
    PeerListener(const std::vector<QHostAddress>& addresses, int port, PeerLimits limits);
    // Stops accepting and closes the connections still waiting; handed-over ones stay with
    // their new owner.
    ~PeerListener();
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;

    // Starts accepting; call once.
    void start(HandOver handOver);

    int port() const { return port_; }
    // The addresses actually listened on.
    std::vector<QHostAddress> addresses() const;
    // Connections open now, waiting or handed over (those the new owner has closed are not
    // counted).
    std::size_t connections();

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        int fd;
        int listener;
        QHostAddress peer;
        PeerCounter::Ticket ticket;
        Clock::time_point deadline;
    };
    struct HandedOver {
        int fd;
        std::uint64_t device;
        std::uint64_t inode;
        std::string peer;  // PeerCounter::keyOf
        PeerCounter::Ticket ticket;
    };

    void run();
    void acceptFrom(const ListeningSocket& socket);
    void admit(int fd, int listener, const QHostAddress& peer);
    bool makeRoom(const std::string& newcomer);
    void onReadable(std::size_t index);
    void handOver(std::size_t index);
    void closeExpired();
    void forgetClosed();
    void closeWaiting(std::size_t index);

    std::vector<ListeningSocket> sockets_;
    int port_ = 0;
    PeerLimits limits_;
    std::shared_ptr<PeerCounter> counter_;
    HandOver handOver_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;  // guards waiting_ and handedOver_
    std::deque<Waiting> waiting_;  // oldest first
    std::vector<HandedOver> handedOver_;
    Clock::time_point pausedUntil_{};
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace pacelark::peer_limits
