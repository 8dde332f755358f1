// Discovery of shared controllers through a real Avahi daemon (on a private system bus).
#include "services/platform/avahi_discovery.h"
#include "support/avahi_daemon.h"
#include "support/event_loop.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <memory>

namespace pacelark::testing {
namespace {

using namespace std::chrono_literals;

class AvahiDiscoveryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { daemon = new AvahiDaemon(); }
    static void TearDownTestSuite()
    {
        delete daemon;
        daemon = nullptr;
    }

    void SetUp() override
    {
        if (daemon->skipReason())
            GTEST_SKIP() << "no Avahi daemon to test with: " << daemon->skipReason()->toStdString();
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(daemon->busAddress(), "discovery-test"));
        ASSERT_TRUE(bus->isConnected());
    }
    void TearDown() override
    {
        bus.reset();
        QDBusConnection::disconnectFromBus("discovery-test");
    }

    // What a search finds once the daemon has settled: a new service takes it a moment to
    // publish, a withdrawn one lingers in caches until its goodbye has gone round.
    std::optional<std::string> findOnceSettled(LocalDiscovery& discovery, const std::string& id, bool expectFound)
    {
        std::optional<std::string> found;
        for (int attempt = 0; attempt < 20; ++attempt) {
            found = runTask(discovery.find(id, 3s));
            if (found.has_value() == expectFound)
                break;
            waitUntil([] { return false; }, 500ms);  // the daemon's own pace; nothing here to drive
        }
        return found;
    }

    static AvahiDaemon* daemon;
    std::unique_ptr<QDBusConnection> bus;
};

AvahiDaemon* AvahiDiscoveryTest::daemon = nullptr;

TEST_F(AvahiDiscoveryTest, AnAdvertisedControllerIsFoundByItsIdAndGoneOnceWithdrawn)
{
    AvahiDiscovery discovery(*bus);
    auto shared = discovery.advertise("abc123", 4242);
    auto other = discovery.advertise("zzz999", 4343);

    EXPECT_EQ(findOnceSettled(discovery, "abc123", true), "127.0.0.1:4242");
    EXPECT_EQ(findOnceSettled(discovery, "zzz999", true), "127.0.0.1:4343");
    // Only the whole id names a controller.
    EXPECT_EQ(runTask(discovery.find("abc12", 3s)), std::nullopt);
    EXPECT_EQ(runTask(discovery.find("abc1234", 3s)), std::nullopt);

    shared.reset();
    EXPECT_EQ(findOnceSettled(discovery, "abc123", false), std::nullopt);
    EXPECT_EQ(runTask(discovery.find("zzz999", 3s)), "127.0.0.1:4343");
}

TEST(AvahiDiscoveryWithoutDaemon, FindsNothingAndAdvertisesQuietly)
{
    AvahiDiscovery discovery(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
    auto advertisement = discovery.advertise("abc123", 4242);
    EXPECT_EQ(runTask(discovery.find("abc123", 3s), 2s), std::nullopt);
    advertisement.reset();
    QDBusConnection::disconnectFromBus("no-bus");
}

}  // namespace
}  // namespace pacelark::testing
