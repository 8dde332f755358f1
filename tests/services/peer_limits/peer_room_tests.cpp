// Peers are hosts, and when a server is full the host holding most gives way: for the share's
// listener and remote control alike.
#include "services/peer_limits/peer_listener.h"
#include "services/peer_limits/peer_room.h"
#include "support/event_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace pacelark::peer_limits;
using namespace std::chrono_literals;
using pacelark::testing::waitUntil;

namespace {

QHostAddress address(const char* text)
{
    return QHostAddress(QString::fromLatin1(text));
}

// A connection from `source` (a 127/8 address) that says nothing; -1 when it could not be made.
int silentConnection(const char* source, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0
        || ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end has closed `fd` (without waiting).
bool closedByOtherEnd(int fd)
{
    char byte = 0;
    const auto got = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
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
    auto first = counter->take(address("fd00::1"));
    auto second = counter->take(address("fd00::ab:1"));
    EXPECT_TRUE(first && second);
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
        auto counter = PeerCounter::create({3, 4});
        std::vector<PeerCounter::Ticket> tickets;
        std::vector<Occupant> occupants;
        for (const Occupant& occupant : c.occupants) {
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
    PeerListener listener({QHostAddress(QHostAddress::LocalHost)}, 0, limits);
    std::atomic<int> handedOver{0};
    listener.start([&](int fd, int) {
        ++handedOver;
        ::close(fd);
    });
    std::vector<int> held;
    for (const char* host : {"127.0.0.3", "127.0.0.2", "127.0.0.2", "127.0.0.2"}) {
        held.push_back(silentConnection(host, listener.port()));
        ASSERT_GE(held.back(), 0);
        const std::size_t count = held.size();
        ASSERT_TRUE(waitUntil([&] { return listener.connections() == count; }));
    }
    const int newcomer = silentConnection("127.0.0.9", listener.port());
    EXPECT_TRUE(waitUntil([&] { return closedByOtherEnd(held[1]); })) << "the oldest of the host holding three";
    EXPECT_FALSE(closedByOtherEnd(held[0]));
    EXPECT_FALSE(closedByOtherEnd(held[2]));
    EXPECT_FALSE(closedByOtherEnd(newcomer));
    ASSERT_EQ(::send(newcomer, "x", 1, MSG_NOSIGNAL), 1);
    EXPECT_TRUE(waitUntil([&] { return handedOver == 1; })) << "the newcomer was let in";
    for (const int fd : held)
        ::close(fd);
    ::close(newcomer);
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
    std::vector<int> held;
    for (const char* host : {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.3"}) {
        held.push_back(silentConnection(host, listener.port()));
        ASSERT_EQ(::send(held.back(), "x", 1, MSG_NOSIGNAL), 1);
        const std::size_t count = held.size();
        ASSERT_TRUE(waitUntil([&] { return handedOver() == count; }));
    }
    const int newcomer = silentConnection("127.0.0.9", listener.port());
    EXPECT_TRUE(waitUntil([&] { return closedByOtherEnd(held[0]); })) << "the oldest of the host holding three";
    EXPECT_FALSE(closedByOtherEnd(held[1]));
    EXPECT_FALSE(closedByOtherEnd(held[3]));
    EXPECT_FALSE(closedByOtherEnd(newcomer));

    // One that holds only one more than the newcomer's host keeps what it has.
    ASSERT_EQ(::send(newcomer, "x", 1, MSG_NOSIGNAL), 1);
    ASSERT_TRUE(waitUntil([&] { return handedOver() == 5; }));
    const int second = silentConnection("127.0.0.9", listener.port());
    EXPECT_TRUE(waitUntil([&] { return closedByOtherEnd(second); })) << "refused";
    EXPECT_FALSE(closedByOtherEnd(held[1]));
    for (const int fd : held)
        ::close(fd);
    ::close(newcomer);
    ::close(second);
    std::lock_guard lock(mutex);
    for (const int fd : owned)
        ::close(fd);
}
