/*
 * Admits calls from local peers and counts those open per address. A Pass stands for one counted
 * call: admit adds it under the mutex, and the Pass takes it off again when destroyed.
 */
#include "services/database/share/peer_admission.h"

#include "services/database/share/local_network.h"

namespace pacelark::db::share {
namespace {

// One key per host, whatever the form it came in.
std::string keyOf(const QHostAddress& address)
{
    // An IPv4 address mapped into IPv6 is counted as plain IPv4: "::ffff:a.b.c.d" and "a.b.c.d"
    // share one key.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4) : address).toString().toStdString();
}

}  // namespace

PeerAdmission::Pass::Pass(std::shared_ptr<PeerAdmission> admission, std::string peer)
    : admission_(std::move(admission)), peer_(std::move(peer))
{
}

PeerAdmission::Pass::~Pass()
{
    admission_->release(peer_);
}

std::variant<std::unique_ptr<PeerAdmission::Pass>, PeerAdmission::Refusal> PeerAdmission::admit(
    const std::shared_ptr<PeerAdmission>& admission, std::string_view peer)
{
    const auto address = peerAddress(peer);
    if (!address || !isLocalNetworkAddress(*address))
        return Refusal::NotLocal;
    const std::string key = keyOf(*address);
    std::lock_guard lock(admission->mutex_);
    auto& calls = admission->calls_[key];
    // A new address starts at 0. With perPeer_ at 2, two calls pass and a third is refused until a
    // Pass ends.
    if (calls >= admission->perPeer_)
        return Refusal::TooMany;
    ++calls;
    return std::make_unique<Pass>(admission, key);
}

std::size_t PeerAdmission::callsFrom(const QHostAddress& address) const
{
    std::lock_guard lock(mutex_);
    const auto it = calls_.find(keyOf(address));
    return it == calls_.end() ? 0 : it->second;
}

void PeerAdmission::release(const std::string& peer)
{
    std::lock_guard lock(mutex_);
    // Erasing at zero keeps the map from growing with every address that ever called.
    if (auto it = calls_.find(peer); it != calls_.end() && --it->second == 0)
        calls_.erase(it);
}

}  // namespace pacelark::db::share
