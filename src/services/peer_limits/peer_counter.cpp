#include "services/peer_limits/peer_counter.h"

#include <algorithm>
#include <iterator>

namespace pacelark::peer_limits {

std::shared_ptr<PeerCounter> PeerCounter::create(PeerBound bound)
{
    return std::shared_ptr<PeerCounter>(new PeerCounter(bound));
}

std::string PeerCounter::keyOf(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString().toStdString();
    // One host takes a whole /64 for itself (privacy addresses, or as many as it likes).
    Q_IPV6ADDR bytes = address.toIPv6Address();
    std::fill(std::begin(bytes.c) + 8, std::end(bytes.c), 0);
    return QHostAddress(bytes).toString().toStdString() + "/64";
}

PeerCounter::Ticket::Ticket(std::shared_ptr<PeerCounter> counter, std::string peer)
    : counter_(std::move(counter)), peer_(std::move(peer))
{
}

PeerCounter::Ticket::~Ticket()
{
    release();
}

PeerCounter::Ticket& PeerCounter::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        release();
        counter_ = std::move(other.counter_);
        peer_ = std::move(other.peer_);
    }
    return *this;
}

void PeerCounter::Ticket::release()
{
    if (auto counter = std::exchange(counter_, nullptr))
        counter->release(peer_);
}

std::optional<PeerCounter::Ticket> PeerCounter::take(const QHostAddress& peer)
{
    const std::string key = keyOf(peer);
    std::lock_guard lock(mutex_);
    if (total_ >= bound_.total)
        return std::nullopt;
    auto& held = held_[key];
    if (held >= bound_.perPeer) {
        if (held == 0)
            held_.erase(key);
        return std::nullopt;
    }
    ++held;
    ++total_;
    return Ticket(shared_from_this(), key);
}

std::size_t PeerCounter::heldBy(const QHostAddress& peer) const
{
    return heldBy(keyOf(peer));
}

std::size_t PeerCounter::heldBy(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = held_.find(key);
    return it == held_.end() ? 0 : it->second;
}

std::size_t PeerCounter::held() const
{
    std::lock_guard lock(mutex_);
    return total_;
}

void PeerCounter::release(const std::string& peer)
{
    std::lock_guard lock(mutex_);
    if (auto it = held_.find(peer); it != held_.end()) {
        --total_;
        if (--it->second == 0)
            held_.erase(it);
    }
}

}  // namespace pacelark::peer_limits
