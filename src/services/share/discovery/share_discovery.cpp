#include "services/share/discovery/share_discovery.h"

#if defined(PACELARK_HAS_AVAHI_DISCOVERY)
#include "services/share/discovery/avahi_discovery.h"
#endif

namespace pacelark {
namespace {

#if !defined(PACELARK_HAS_AVAHI_DISCOVERY)
// A platform without a DNS-SD service of ours: nothing is advertised, nothing found.
class NoDiscovery final : public ShareDiscovery {
public:
    std::unique_ptr<Advertisement> advertise(const std::string&, int) override { return nullptr; }
    QCoro::Task<std::vector<std::string>> find(std::string, std::chrono::milliseconds) override { co_return {}; }
};
#endif

}  // namespace

std::shared_ptr<ShareDiscovery> makePlatformDiscovery()
{
#if defined(PACELARK_HAS_AVAHI_DISCOVERY)
    return std::make_shared<AvahiDiscovery>();
#else
    return std::make_shared<NoDiscovery>();
#endif
}

const std::shared_ptr<const state::Provider<std::shared_ptr<ShareDiscovery>>> shareDiscoveryProvider =
    state::Provider<std::shared_ptr<ShareDiscovery>>::create(
        "shareDiscoveryProvider", [](state::Ref) { return makePlatformDiscovery(); }, state::Lifetime::KeepAlive);

}  // namespace pacelark
