// Discovery of shared controllers through a real Avahi daemon (on a private system bus).
#include "services/share/discovery/avahi_discovery.h"
#include "support/avahi_daemon.h"
#include "support/event_loop.h"

#include <QDBusConnection>
#include <gmock/gmock.h>

#include <memory>

namespace pacelark::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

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
    std::vector<std::string> findOnceSettled(ShareDiscovery& discovery, const std::string& id, std::size_t expected)
    {
        std::vector<std::string> found;
        for (int attempt = 0; attempt < 20; ++attempt) {
            found = runTask(discovery.find(id, 3s));
            if (found.size() == expected)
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

    EXPECT_THAT(findOnceSettled(discovery, "abc123", 1), ElementsAre("127.0.0.1:4242"));
    EXPECT_THAT(findOnceSettled(discovery, "zzz999", 1), ElementsAre("127.0.0.1:4343"));
    // Only the whole id names a controller.
    EXPECT_THAT(runTask(discovery.find("abc12", 3s)), IsEmpty());
    EXPECT_THAT(runTask(discovery.find("abc1234", 3s)), IsEmpty());

    // A second service that claims the same id is not taken for the controller: both are told.
    auto impostor = discovery.advertise("abc123", 4444);
    EXPECT_THAT(findOnceSettled(discovery, "abc123", 2), UnorderedElementsAre("127.0.0.1:4242", "127.0.0.1:4444"));
    impostor.reset();

    shared.reset();
    EXPECT_THAT(findOnceSettled(discovery, "abc123", 0), IsEmpty());
    EXPECT_THAT(runTask(discovery.find("zzz999", 3s)), ElementsAre("127.0.0.1:4343"));
}

TEST(AvahiDiscoveryWithoutDaemon, FindsNothingAndAdvertisesQuietly)
{
    AvahiDiscovery discovery(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
    auto advertisement = discovery.advertise("abc123", 4242);
    EXPECT_THAT(runTask(discovery.find("abc123", 3s), 2s), IsEmpty());
    advertisement.reset();
    QDBusConnection::disconnectFromBus("no-bus");
}

}  // namespace
}  // namespace pacelark::testing
