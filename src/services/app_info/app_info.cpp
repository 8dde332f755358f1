#include "services/app_info/app_info.h"

#include <stdexcept>

namespace pacelark {

AppInfo readAppInfo()
{
    return AppInfo{PACELARK_VERSION_TEXT, PACELARK_BUILD_NUMBER_TEXT};
}

const std::shared_ptr<const state::Provider<AppInfo>> packageInfoProvider = state::Provider<AppInfo>::create(
    "packageInfoProvider",
    [](state::Ref) -> AppInfo { throw std::logic_error("packageInfoProvider is supplied at start-up"); },
    state::Lifetime::KeepAlive);

}  // namespace pacelark
