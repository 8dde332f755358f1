// Peers are hosts, and when a server is full the host holding most gives way: for the share's
// listener and remote control alike.
#include "services/peer_limits/peer_listener.h"
#include "services/peer_limits/peer_room.h"
#include "support/event_loop.h"
#include "support/raw_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

using namespace pacelark::peer_limits;
using namespace std::chrono_literals;
using pacelark::testing::waitUntil;
using pacelark::testing::RawPeer;

namespace {

QHostAddress address(const char* text)
{
    return QHostAddress(QString::fromLatin1(text));
}

}  // namespace

TEST(PeerCounter, AHostIsAnIPv4AddressOrAnIPv6Slash64)
{
    struct Case {
        const char* a;
        const char* b;
        bool sameHost;
    };
    const std::vector<Case> cases = {
        {"192.168.1.5", "192.168.1.5", true},
        {"192.168.1.5", "192.168.1.6", false},
        {"::ffff:192.168.1.5", "192.168.1.5", true},
        {"fd00::1", "fd00::2", true},
        {"fd00::1", "fd00:0:0:0:ffff:ffff:ffff:ffff", true},
        {"fd00::1", "fd00:0:0:1::1", false},
        {"fe80::1:2:3:4", "fe80::9", true},
        {"::1", "127.0.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeerCounter::keyOf(address(c.a)) == PeerCounter::keyOf(address(c.b)), c.sameHost) << c.a << " " << c.b;

    // Any number of addresses in one /64 hold what one host may.
    auto counter = PeerCounter::create({2, 10});
    // Both tickets stay in named variables, so the two places this host may have are still taken
    // when the third is asked for.
    auto first = counter->take(address("fd00::1"));
    auto second = counter->take(address("fd00::ab:1"));
    EXPECT_TRUE(first && second);
    // Refused by the bound of 2 for one host, although only 2 of the 10 places in all are used.
    // The next address differs in its fourth group, 7 against 0, and so starts a count of its own.
    EXPECT_FALSE(counter->take(address("fd00::cd:2")));
    EXPECT_TRUE(counter->take(address("fd00:0:0:7::1")));
}

TEST(PeerRoom, TheHostHoldingMostGivesWaySilentAndUnfinishedFirst)
{
    using Rank = Occupant::Rank;
    struct Case {
        const char* what;
        std::vector<Occupant> occupants;  // each holds one ticket
        std::string newcomer;
        std::optional<std::size_t> givesWay;
    };
    // Occupants are listed oldest first and the answer is an index into that list. In the first
    // case "a" holds three and "b" one, so "a" gives way, and its oldest entry is index 1. Where
    // "n" already holds its three, the choice is confined to its own entries: index 2 goes,
    // although the silent "a" at index 0 would otherwise be first.
    const std::vector<Case> cases = {
        {"the host holding most, its oldest",
         {{"b", Rank::unfinished}, {"a", Rank::unfinished}, {"a", Rank::unfinished}, {"a", Rank::unfinished}},
         "n", 1},
        {"within that host, silent before unfinished",
         {{"a", Rank::unfinished}, {"a", Rank::unfinished}, {"a", Rank::silent}}, "n", 2},
        {"a settled connection of a host with two more than the newcomer",
         {{"a", Rank::settled}, {"a", Rank::settled}, {"b", Rank::settled}}, "n", 0},
        {"never a swap between equals", {{"a", Rank::settled}, {"n", Rank::settled}}, "n", std::nullopt},
        {"silent ones give way even to an equal", {{"a", Rank::silent}, {"n", Rank::settled}}, "n", 0},
        {"a host at its own bound: its own oldest unfinished",
         {{"a", Rank::silent}, {"n", Rank::settled}, {"n", Rank::unfinished}, {"n", Rank::unfinished}}, "n", 2},
        {"a host at its own bound with only settled ones: refused",
         {{"a", Rank::silent}, {"n", Rank::settled}, {"n", Rank::settled}, {"n", Rank::settled}}, "n", std::nullopt},
    };
    // Each letter stands for a host: a 127/8 address of its own.
    auto host = [](const std::string& letter) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(int(letter[0]))); };
    for (const Case& c : cases) {
        // A new counter for each case, with 3 places for a host and 4 in all, so that no tickets
        // carry over from the case before.
        auto counter = PeerCounter::create({3, 4});
        std::vector<PeerCounter::Ticket> tickets;
        std::vector<Occupant> occupants;
        for (const Occupant& occupant : c.occupants) {
            // The counter must hold the same numbers as the occupant list, since the choice is
            // made from both. The result is dereferenced unchecked, so a case added here must stay
            // within 3 entries for a host and 4 in all.
            tickets.push_back(*counter->take(host(occupant.peer)));
            occupants.push_back({PeerCounter::keyOf(host(occupant.peer)), occupant.rank});
        }
        EXPECT_EQ(whoGivesWay(occupants, *counter, PeerCounter::keyOf(host(c.newcomer))), c.givesWay) << c.what;
    }
}

TEST(PeerListener, TheOldestSilentConnectionOfTheHostHoldingMostGivesWay)
{
    PeerLimits limits;
    limits.connections = {3, 4};
    limits.handshake = 10s;
    // Port 0 lets the system pick a free port, which the peers then ask the listener for.
    PeerListener listener({QHostAddress(QHostAddress::LocalHost)}, 0, limits);
    std::atomic<int> handedOver{0};
    listener.start([&](int fd, int) {
        ++handedOver;
        ::close(fd);
    });
    std::vector<std::unique_ptr<RawPeer>> held;
    for (const char* host : {"127.0.0.3", "127.0.0.2", "127.0.0.2", "127.0.0.2"}) {
        held.push_back(std::make_unique<RawPeer>(host, listener.port()));
        ASSERT_TRUE(held.back()->connected());
        const std::size_t count = held.size();
        // Waiting until each connection is counted before opening the next fixes their ages,
        // without which "the oldest" would be a matter of chance.
        ASSERT_TRUE(waitUntil([&] { return listener.connections() == count; }));
    }
    RawPeer newcomer("127.0.0.9", listener.port());
    EXPECT_TRUE(waitUntil([&] { return held[1]->closedByServer(); })) << "the oldest of the host holding three";
    // These checks come after the wait above: before the listener has made its choice, an open
    // connection would prove nothing.
    EXPECT_FALSE(held[0]->closedByServer());
    EXPECT_FALSE(held[2]->closedByServer());
    EXPECT_FALSE(newcomer.closedByServer());
    // The held peers never send a byte, so the one handover counted below can only be the
    // newcomer's.
    ASSERT_EQ(newcomer.send("x"), 1u);
    EXPECT_TRUE(waitUntil([&] { return handedOver == 1; })) << "the newcomer was let in";
}

TEST(PeerListener, AHostHoldingTwoMoreGivesUpAConnectionItHasSpokenOn)
{
    PeerLimits limits;
    limits.connections = {3, 4};
    PeerListener listener({QHostAddress(QHostAddress::LocalHost)}, 0, limits);
    std::mutex mutex;
    std::vector<int> owned;  // the new owner's ends, kept open as a server would
    listener.start([&](int fd, int) {
        std::lock_guard lock(mutex);
        owned.push_back(fd);
    });
    auto handedOver = [&] {
        std::lock_guard lock(mutex);
        return owned.size();
    };
    std::vector<std::unique_ptr<RawPeer>> held;
    for (const char* host : {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.3"}) {
        held.push_back(std::make_unique<RawPeer>(host, listener.port()));
        ASSERT_EQ(held.back()->send("x"), 1u);
        const std::size_t count = held.size();
        ASSERT_TRUE(waitUntil([&] { return handedOver() == count; }));
    }
    RawPeer newcomer("127.0.0.9", listener.port());
    // The handler closes no descriptor before the end of the test, so this close comes from the
    // listener, which can still end a connection it has handed over.
    EXPECT_TRUE(waitUntil([&] { return held[0]->closedByServer(); })) << "the oldest of the host holding three";
    EXPECT_FALSE(held[1]->closedByServer());
    EXPECT_FALSE(held[3]->closedByServer());
    EXPECT_FALSE(newcomer.closedByServer());

    // One that holds only one more than the newcomer's host keeps what it has.
    ASSERT_EQ(newcomer.send("x"), 1u);
    ASSERT_TRUE(waitUntil([&] { return handedOver() == 5; }));
    RawPeer second("127.0.0.9", listener.port());
    EXPECT_TRUE(waitUntil([&] { return second.closedByServer(); })) << "refused";
    EXPECT_FALSE(held[1]->closedByServer());
    std::lock_guard lock(mutex);
    for (const int fd : owned)
        ::close(fd);
}
