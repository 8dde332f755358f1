// The real app on a venue network full of hostile peers: one host speaking from many
// addresses (IPv4 and one IPv6 /64) in a private network namespace, one probe per way of
// holding the app down, each held to the bound the app must keep.
#include "private_network.h"
#include "scenario.h"
#include "support/temp_dirs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

using namespace pacelark::hostile;

namespace {

PrivateNetwork network{.unavailable = "not tried"};

class HostilePeers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (network.unavailable)
            GTEST_SKIP() << "no hostile-peer probes: " << *network.unavailable;
        if (needsIpv6() && network.noIpv6)
            GTEST_SKIP() << "no IPv6 probes: " << *network.noIpv6;
        app = std::make_unique<AppUnderTest>();
    }

    virtual bool needsIpv6() const { return false; }

    Figures probe(const ScenarioSpec& spec)
    {
        const Figures figures = runScenario(*app, spec);
        std::cout << "[figures] " << spec.name << ": " << figures.describe() << std::endl;
        // A probe cut short holds nothing, whatever its other figures say.
        if (figures.stoppedForMemory)
            ADD_FAILURE() << "the app's memory ran past " << spec.stopAboveMiB << " MiB: the probe was stopped";
        if (!figures.appAnswered)
            ADD_FAILURE() << "the app ended or stopped answering during the probe";
        return figures;
    }

    std::unique_ptr<AppUnderTest> app;
};

// At least `percent` % of `tried`, counted without rounding in the peer's favour.
::testing::AssertionResult atLeastPercent(int answered, int tried, int percent)
{
    if (tried > 0 && answered * 100 >= tried * percent)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << answered << "/" << tried << " answered, fewer than " << percent << " %";
}

constexpr double kProcessMemoryBoundMiB = 200;
constexpr double kOneFrameMs = 16.7;
constexpr double kIdleBoundS = 60;
// Timers of the app and of this probe: how far past the idle bound a close may come.
constexpr double kTimerSlackS = 5;

}  // namespace

TEST_F(HostilePeers, AWebSocketThatNeverReadsIsClosedWithMemoryBounded)
{
    const Figures f = probe(pingsNeverRead());
    EXPECT_LE(f.peakRssMiB, kProcessMemoryBoundMiB);
    EXPECT_TRUE(f.firstFloodClosedAfterS.has_value()) << "the peer that never reads was still held after " << f.seconds << " s";
}

TEST_F(HostilePeers, OnlyAnAnswerToItsOwnPingKeepsAWebSocket)
{
    const Figures f = probe(unsolicitedPongs());
    ASSERT_EQ(f.floods.size(), 2u);
    ASSERT_EQ(f.floods[0].upgraded, 1) << "the probe's WebSocket did not open";
    ASSERT_TRUE(f.firstFloodClosedAfterS.has_value()) << "unsolicited pongs kept the socket past " << f.seconds << " s";
    EXPECT_LE(*f.firstFloodClosedAfterS, kIdleBoundS + kTimerSlackS);
    EXPECT_EQ(f.floods[1].openNow, 1) << "a display that answers pings is kept";
}

// Probes from the IPv4 hosts (false) or from one IPv6 /64 (true).
class HeldWebSockets : public HostilePeers, public ::testing::WithParamInterface<bool> {
    bool needsIpv6() const override { return GetParam(); }
};

TEST_P(HeldWebSockets, LeaveRoomForReadsKeyedCommandsAndNewDisplays)
{
    const Figures f = probe(heldWebSockets(GetParam()));
    ASSERT_GT(f.floods.at(0).upgraded, 0) << "the holders never got in: the probe is broken";
    EXPECT_TRUE(atLeastPercent(f.legit.readsAnswered, f.legit.readsTried, 95));
    EXPECT_GE(f.legit.commandsCarriedOut, 14) << "of " << f.legit.commandsTried << " keyed commands";
    EXPECT_GE(f.legit.displaysOpened, 14) << "of " << f.legit.displaysTried << " new displays";
    EXPECT_TRUE(f.openDisplayHeld) << "the display open before the hold was closed";
    EXPECT_GE(f.openDisplayTexts, 2) << "the open display saw no change the commands made";
}

INSTANTIATE_TEST_SUITE_P(HostilePeers, HeldWebSockets, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromOneIpv6Slash64" : "FromEightIpv4Addresses"; });

TEST_F(HostilePeers, IdleConnectionsAndChurnLeaveReadsAnsweredAndTheWindowResponsive)
{
    const Figures f = probe(idleAndChurn());
    ASSERT_GT(f.floods.at(0).opened, 0) << "no idle connection came about: the probe is broken";
    EXPECT_TRUE(atLeastPercent(f.legit.readsAnswered, f.legit.readsTried, 95));
    // The window's thread answers the automation socket: how much longer it took under the
    // floods than its quiet median is the stall they caused. Within a frame for all but the odd
    // turn a loaded two-core machine's scheduler takes from any process (the prober floods from
    // the same cores), and never by three frames.
    EXPECT_LE(f.uiStallP99Ms, kOneFrameMs);
    EXPECT_LE(f.uiStallMaxMs, 3 * kOneFrameMs);
}

class SlowSenders : public HostilePeers, public ::testing::WithParamInterface<bool> {
    bool needsIpv6() const override { return GetParam(); }
};

TEST_P(SlowSenders, GiveWayToNewConnections)
{
    const Figures f = probe(slowSenders(GetParam()));
    ASSERT_GT(f.floods.at(0).opened, 0) << "no slow sender got in: the probe is broken";
    EXPECT_TRUE(atLeastPercent(f.legit.readsAnswered, f.legit.readsTried, 95));
}

INSTANTIATE_TEST_SUITE_P(HostilePeers, SlowSenders, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromOneIpv6Slash64" : "FromSixteenIpv4Addresses"; });

TEST_F(HostilePeers, AHeadIsCheckedTheSameWhateverItsLineEnds)
{
    const HeadChecks checks = checkHeads(*app);
    ASSERT_EQ(checks.plainRead, 200) << "a plain read is not answered: the probe is broken";
    for (const HeadCheck& c : checks.cases) {
        std::cout << "[figures] " << c.what << ": " << c.withCrLf << " with CRLF, " << c.withLf << " with bare LF" << std::endl;
        EXPECT_TRUE(c.holds()) << c.what << ": " << c.withCrLf << " with CRLF, " << c.withLf << " with bare LF";
    }
}

int main(int argc, char** argv)
{
    // The namespace comes first, while this process has one thread; listing the tests needs none.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing) {
        network = enterPrivateNetwork();
        raiseOpenFilesLimit();
    }
    pacelark::testing::isolateUserDirectories();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
