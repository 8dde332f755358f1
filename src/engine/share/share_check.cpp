#include "engine/share/share_check.h"

#include "services/share/client/share_probe.h"

namespace pacelark {
namespace {

// A share that cannot answer a read on loopback within this time is taken for stuck.
constexpr auto kProbeDeadline = std::chrono::seconds(3);

class ProbeCheck final : public ShareCheck {
public:
    ProbeCheck(const std::string& hostPort, const std::string& controllerId) : probe_(hostPort, controllerId, kProbeDeadline)
    {
    }
    void check(std::function<void(bool)> done) override { probe_.check(std::move(done)); }

private:
    db::share::ShareProbe probe_;
};

}  // namespace

const std::shared_ptr<const state::Provider<ShareCheckFactory>> shareCheckProvider =
    state::Provider<ShareCheckFactory>::create(
        "shareCheckProvider",
        [](state::Ref) -> ShareCheckFactory {
            return [](const std::string& hostPort, const std::string& controllerId) {
                return std::make_unique<ProbeCheck>(hostPort, controllerId);
            };
        },
        state::Lifetime::KeepAlive);

}  // namespace pacelark
