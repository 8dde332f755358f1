/*
 * Scans the candidates once and keeps the best by host count, then rank. Counts come from the
 * counter, so they cover everything a host holds a ticket for, not just the occupants listed.
 */
#include "services/peer_limits/peer_room.h"

#include <map>
#include <tuple>

namespace pacelark::peer_limits {

std::optional<std::size_t> whoGivesWay(std::span<const Occupant> occupants, const PeerCounter& counter,
                                       const std::string& newcomer)
{
    using Rank = Occupant::Rank;
    const std::size_t newcomerHolds = counter.heldBy(newcomer);
    const bool ownBound = newcomerHolds >= counter.bound().perPeer;
    std::map<std::string, std::size_t> holds;
    std::optional<std::size_t> chosen;
    // Best first: the host holding most, then the lowest rank, then the oldest.
    std::tuple<std::size_t, int> best{0, 0};
    for (std::size_t i = 0; i < occupants.size(); ++i) {
        const Occupant& occupant = occupants[i];
        if (ownBound && (occupant.peer != newcomer || occupant.rank == Rank::settled))
            continue;
        auto [it, fresh] = holds.try_emplace(occupant.peer, 0);
        if (fresh)
            it->second = counter.heldBy(occupant.peer);
        const std::size_t held = it->second;
        // With the newcomer at 1, a host needs 3: afterwards both hold 2. Taking from a host with
        // 2 would only swap their places.
        if (!ownBound && occupant.rank == Rank::settled && held < newcomerHolds + 2)
            continue;
        const std::tuple<std::size_t, int> key{held, -static_cast<int>(occupant.rank)};
        // Only a strictly greater key replaces the choice, so the oldest wins a tie. The count
        // outweighs rank: {8, -2} beats {5, 0}.
        if (!chosen || key > best) {
            chosen = i;
            best = key;
        }
    }
    return chosen;
}

}  // namespace pacelark::peer_limits
