#pragma once

#include "services/peer_limits/peer_counter.h"

#include <optional>
#include <span>
#include <string>

namespace pacelark::peer_limits {

// One connection a server holds, as the choice of who gives way sees it.
struct Occupant {
    // How much the connection has shown that it is wanted: silent (not a word yet), unfinished
    // (a request still coming in), settled (a request in hand, or a WebSocket that answers).
    enum class Rank { silent, unfinished, settled };
    std::string peer;  // PeerCounter::keyOf
    Rank rank = Rank::silent;
};

// Which connection gives way to a new one from `newcomer` (a PeerCounter key) when `counter`
// is at a bound; `occupants` are those that may give way, oldest first. When the newcomer's
// host is at its own bound, its own oldest silent or unfinished connection. Otherwise one of
// the host that holds most: its silent connections first, then unfinished ones, oldest first;
// a settled one only when that host holds at least two more than the newcomer's, so that a
// host can take room from a bigger one but never swap places with an equal. Nothing when no
// connection should give way: the newcomer is then refused.
std::optional<std::size_t> whoGivesWay(std::span<const Occupant> occupants, const PeerCounter& counter,
                                       const std::string& newcomer);

}  // namespace pacelark::peer_limits
