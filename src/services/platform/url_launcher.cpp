/*
 * Hands valid links to the desktop and provides the launcher that does so.
 */
#include "services/platform/url_launcher.h"

#include <QDesktopServices>

namespace pacelark {

bool DesktopUrlLauncher::launch(const QUrl& url, LaunchMode)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

// The lambda spells out its return type so that the pointer to the concrete class converts to the
// interface pointer the provider holds.
const std::shared_ptr<const state::Provider<std::shared_ptr<UrlLauncher>>> urlLauncherProvider =
    state::Provider<std::shared_ptr<UrlLauncher>>::create(
        "urlLauncherProvider",
        [](state::Ref) -> std::shared_ptr<UrlLauncher> { return std::make_shared<DesktopUrlLauncher>(); },
        state::Lifetime::KeepAlive);

}  // namespace pacelark
