#include "services/peer_limits/peer_listener.h"

#include "services/peer_limits/network_addresses.h"
#include "services/peer_limits/peer_room.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>

namespace pacelark::peer_limits {
namespace {

// Connections taken from a listening socket in one go, so that one busy address does not
// keep the others waiting.
constexpr int kAcceptsPerRound = 64;
// How long accepting pauses when the process has no descriptor to spare.
constexpr auto kDescriptorPause = std::chrono::milliseconds(100);

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// What the descriptor `fd` refers to now, if it is open.
std::optional<Identity> identityOf(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool outOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

PeerListener::PeerListener(const std::vector<QHostAddress>& addresses, int port, PeerLimits limits)
    : sockets_(listenOn(addresses, port)), port_(portOf(sockets_)), limits_(limits),
      counter_(PeerCounter::create(limits.connections))
{
    if (sockets_.empty())
        throw std::runtime_error(port == 0 ? std::string("no address to listen on")
                                           : "port " + std::to_string(port) + " cannot be listened on");
    if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("no descriptor to spare for the listener");
}

PeerListener::~PeerListener()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
    if (thread_.joinable())
        thread_.join();
    for (const auto& waiting : waiting_)
        ::close(waiting.fd);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void PeerListener::start(HandOver handOver)
{
    handOver_ = std::move(handOver);
    thread_ = std::thread([this] { run(); });
}

std::vector<QHostAddress> PeerListener::addresses() const
{
    std::vector<QHostAddress> addresses;
    for (const auto& socket : sockets_)
        addresses.push_back(socket.address());
    return addresses;
}

std::size_t PeerListener::connections()
{
    std::lock_guard lock(mutex_);
    forgetClosed();
    return waiting_.size() + handedOver_.size();
}

void PeerListener::run()
{
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        polled.push_back({wake_[0], POLLIN, 0});
        const auto now = Clock::now();
        const bool paused = now < pausedUntil_;
        if (!paused) {
            for (const auto& socket : sockets_)
                polled.push_back({socket.fd(), POLLIN, 0});
        }
        const std::size_t firstWaiting = polled.size();
        auto wakeAt = paused ? pausedUntil_ : Clock::time_point::max();
        {
            std::lock_guard lock(mutex_);
            for (const auto& waiting : waiting_) {
                polled.push_back({waiting.fd, POLLIN, 0});
                wakeAt = std::min(wakeAt, waiting.deadline);
            }
        }
        int timeout = -1;
        if (wakeAt != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
        }
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
            continue;

        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        char drained[64];
        while (::read(wake_[0], drained, sizeof(drained)) > 0) {
        }
        // Connections that have spoken first: they were polled by descriptor, and the list may
        // have changed since only by this thread.
        std::set<int> readable;
        for (std::size_t i = firstWaiting; i < polled.size(); ++i) {
            if (polled[i].revents != 0)
                readable.insert(polled[i].fd);
        }
        for (std::size_t i = 0; i < waiting_.size();) {
            if (readable.count(waiting_[i].fd) == 0) {
                ++i;
                continue;
            }
            const std::size_t before = waiting_.size();
            onReadable(i);
            if (waiting_.size() == before)
                ++i;
        }
        for (std::size_t i = 1; i < firstWaiting; ++i) {
            if (polled[i].revents != 0)
                acceptFrom(*std::find_if(sockets_.begin(), sockets_.end(),
                                         [&](const ListeningSocket& s) { return s.fd() == polled[i].fd; }));
        }
        closeExpired();
    }
}

void PeerListener::acceptFrom(const ListeningSocket& socket)
{
    for (int round = 0; round < kAcceptsPerRound; ++round) {
        sockaddr_storage from{};
        socklen_t length = sizeof(from);
        const int fd = ::accept4(socket.fd(), reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            if (outOfDescriptors(errno))
                pausedUntil_ = Clock::now() + kDescriptorPause;
            return;
        }
        const QHostAddress peer(reinterpret_cast<const sockaddr*>(&from));
        if (!isLocalNetworkAddress(peer)) {
            ::close(fd);
            continue;
        }
        admit(fd, socket.fd(), peer);
    }
}

void PeerListener::admit(int fd, int listener, const QHostAddress& peer)
{
    forgetClosed();
    auto ticket = counter_->take(peer);
    if (!ticket && makeRoom(PeerCounter::keyOf(peer)))
        ticket = counter_->take(peer);
    if (!ticket) {
        ::close(fd);
        return;
    }
    waiting_.push_back({fd, listener, peer, std::move(*ticket), Clock::now() + limits_.handshake});
}

bool PeerListener::makeRoom(const std::string& newcomer)
{
    // Silent connections first, then those handed over (they have spoken), each oldest first,
    // as whoGivesWay chooses.
    std::vector<Occupant> occupants;
    for (const auto& waiting : waiting_)
        occupants.push_back({PeerCounter::keyOf(waiting.peer), Occupant::Rank::silent});
    for (const auto& connection : handedOver_)
        occupants.push_back({connection.peer, Occupant::Rank::settled});
    const auto victim = whoGivesWay(occupants, *counter_, newcomer);
    if (!victim)
        return false;
    if (*victim < waiting_.size()) {
        closeWaiting(*victim);
        return true;
    }
    // The descriptor is its new owner's to close: ending the connection under it is enough, and
    // only while the descriptor still refers to that connection.
    const auto it = handedOver_.begin() + static_cast<std::ptrdiff_t>(*victim - waiting_.size());
    const auto identity = identityOf(it->fd);
    if (identity && identity->device == it->device && identity->inode == it->inode)
        ::shutdown(it->fd, SHUT_RDWR);
    handedOver_.erase(it);
    return true;
}

void PeerListener::onReadable(std::size_t index)
{
    char first = 0;
    const auto peeked = ::recv(waiting_[index].fd, &first, 1, MSG_PEEK);
    if (peeked > 0)
        return handOver(index);
    if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    closeWaiting(index);  // closed by the peer before a word, or broken
}

void PeerListener::handOver(std::size_t index)
{
    Waiting waiting = std::move(waiting_[index]);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(index));
    const int on = 1;
    ::setsockopt(waiting.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    // Known by what the descriptor refers to, so that its number taken again by another file
    // is not mistaken for it.
    const auto identity = identityOf(waiting.fd);
    if (!identity) {
        ::close(waiting.fd);
        return;
    }
    handedOver_.push_back({waiting.fd, identity->device, identity->inode, PeerCounter::keyOf(waiting.peer),
                           std::move(waiting.ticket)});
    handOver_(waiting.fd, waiting.listener);
}

void PeerListener::closeExpired()
{
    const auto now = Clock::now();
    for (std::size_t i = 0; i < waiting_.size();) {
        if (waiting_[i].deadline <= now)
            closeWaiting(i);
        else
            ++i;
    }
}

void PeerListener::forgetClosed()
{
    std::erase_if(handedOver_, [](const HandedOver& connection) {
        const auto identity = identityOf(connection.fd);
        return !identity || identity->device != connection.device || identity->inode != connection.inode;
    });
}

void PeerListener::closeWaiting(std::size_t index)
{
    ::close(waiting_[index].fd);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace pacelark::peer_limits
